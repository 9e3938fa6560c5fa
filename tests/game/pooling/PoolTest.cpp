/*
 * Checks how a manager keeps idle copies of templates, hands them out and takes them back. The
 * fixture loads a manager whose child objects each describe a pool, then finds pools by template
 * and reads their idle and used lists. A copy goes from the idle list to the used list when taken
 * and back to the end of the idle list when returned. The later tests cover what lies around that
 * cycle: pools that run dry, destroyed or duplicate pools, missing templates, and the events.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Assets.h"
#include "game/pooling/CGFObjectPoolingManager.h"
#include "tests/game/support/GameWorld.h"

namespace {
using namespace bs;
using game::CGFObjectPoolingItem;
using game::CGFObjectPoolingItemClass;
using game::CGFObjectPoolingManager;

// The quaternion's constructor takes w first, so this is the identity rotation.
const glm::quat kNoTurn(1, 0, 0, 0);

// Opens the events that only derived managers raise.
class EventfulManager : public CGFObjectPoolingManager {
 public:
  using CGFObjectPoolingManager::OnObjectPoolCleared;
  using CGFObjectPoolingManager::OnObjectPoolCreated;
};

// Copies of one template share its name, so these tests tell them apart by address.
class PoolTest : public test::GameWorld {
 protected:
  // Describes one pool as a child object. The object's own name, such as "Birds", is only a label;
  // pools are looked up by the template. The amount is the number of idle copies made at load.
  static Json entry(const char* name, const char* templ, int amount, bool dynamic) {
    return {{"name", name},
            {"components",
             {{"CGFObjectPoolingListItem",
               {{"ObjectToPool", templ}, {"Amount", amount}, {"Dynamic", dynamic}}}}}};
  }
  // A manager whose data lists these pools; by default three birds and a dynamic, empty pool
  // of gold.
  void loadPools(Json entries = Json::array({entry("Birds", "Bird", 3, false),
                                             entry("Gold", "Gold", 0, true)})) {
    // The entries refer to templates by name, so the templates are defined before the load that
    // builds the pools.
    for (const char* name : {"Bird", "Gold", "Rock"}) {
      defineTemplate(name, {{"components", Json::object()}});
    }
    load({{"objects",
           {{{"name", "Pools"},
             {"components", {{"CGFObjectPoolingManager", Json::object()}}},
             {"children", entries}}}}});
  }
  CGFObjectPoolingManager& manager() { return *named("Pools").get<CGFObjectPoolingManager>(); }
  TemplateRef templ(const std::string& name) { return assets(*world).getTemplate(name); }
  // The result of poolOf is dereferenced unchecked, so the name must belong to a template that has
  // a pool. When two entries share a template, this is the first of them.
  const CGFObjectPoolingItemClass& pool(const std::string& name) {
    return *manager().poolOf(templ(name));
  }
  Object* take(const std::string& name, glm::vec3 at = {}) {
    return manager().InstantiatePoolObject(templ(name), at, kNoTurn);
  }
  // Keeps the list's order, in which the first entry is the next one handed out.
  std::vector<Object*> idle(const std::string& name) {
    std::vector<Object*> out;
    for (const ObjectRef& r : pool(name).disabledObjects()) out.push_back(r.get());
    return out;
  }
  // Read nextSequence() before the action under test and pass it here, so that lines from earlier
  // steps stay out of the result.
  std::vector<std::string> logged(LogChannel channel, std::uint64_t since) {
    std::vector<std::string> out;
    for (const LogEntry& e : world->log().since(since)) {
      if (e.channel == channel) out.push_back(e.text);
    }
    return out;
  }
};

TEST_F(PoolTest, ThePoolsTheDataListsStartWithTheirIdleCopies) {
  loadPools();
  ASSERT_EQ(manager().pools().size(), 2u);
  const std::vector<Object*> birds = idle("Bird");
  ASSERT_EQ(birds.size(), 3u);
  for (Object* b : birds) {
    EXPECT_EQ(b->name(), "Bird");
    EXPECT_FALSE(b->activeSelf());
  }
  EXPECT_TRUE(idle("Gold").empty());
}

TEST_F(PoolTest, CopiesLeaveFromTheFrontAndComeBackAtTheEnd) {
  loadPools();
  const std::vector<Object*> birds = idle("Bird");
  Object* a = take("Bird", {1, 2, 3});
  Object* b = take("Bird");
  Object* c = take("Bird");
  EXPECT_EQ(std::vector<Object*>({a, b, c}), birds);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(pool("Bird").enabledObjects().size(), 3u);

  // The return order differs from the order of taking, so the list must read c, a. A pool that put
  // copies back at the front would give a, c.
  manager().DeSpawn(c);
  manager().DeSpawn(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(idle("Bird"), std::vector<Object*>({c, a}));
  EXPECT_EQ(take("Bird"), c);
  EXPECT_EQ(take("Bird"), a);
}

TEST_F(PoolTest, AnEmptyPoolGrowsOnlyWhenDynamicAndTheManagerMakesUpTheRest) {
  loadPools();
  // Dynamic: the pool makes its first copy on request, in use at once.
  Object* gold = take("Gold");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->name(), "Gold");
  EXPECT_EQ(pool("Gold").enabledObjects().size(), 1u);

  // Not dynamic: the manager makes a copy of its own, which joins the pool when returned.
  for (int i = 0; i < 3; ++i) take("Bird");
  // This is the fourth request to a pool of three. The used list stays at three because the pool
  // does not track the extra copy until DeSpawn files it among the idle ones.
  Object* extra = take("Bird");
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(pool("Bird").enabledObjects().size(), 3u);
  manager().DeSpawn(extra);
  EXPECT_EQ(idle("Bird"), std::vector<Object*>({extra}));
  EXPECT_EQ(take("Bird"), extra);
}

TEST_F(PoolTest, ACopyReturnedTwiceIsHandedOutOnce) {
  loadPools();
  for (int i = 0; i < 3; ++i) take("Bird");
  Object* a = pool("Bird").enabledObjects().front().get();
  manager().DeSpawn(a);
  manager().DeSpawn(a);
  EXPECT_EQ(idle("Bird"), std::vector<Object*>({a}));
  EXPECT_EQ(take("Bird"), a);
  // The idle list held a once, so it is empty again here and this copy is a new one. A second
  // entry for a would hand one object to two users.
  Object* next = take("Bird");
  EXPECT_NE(next, a);
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, ACopyThatNoPoolKnowsByNameIsOnlyDeactivated) {
  loadPools();
  Object* a = take("Bird");
  // DeSpawn finds the pool by the object's name, so a renamed copy matches none. Of the three
  // birds, two stay idle and this one is switched off without being listed again.
  a->setName("Sparrow");
  manager().DeSpawn(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(idle("Bird").size(), 2u);
  manager().DeSpawn(nullptr);
}

TEST_F(PoolTest, DestroyedPoolsStillHandOutLiveCopies) {
  loadPools();
  take("Bird");
  take("Gold");
  // These pointers serve only for comparing addresses; the objects behind them are about to be
  // destroyed and must not be used.
  const std::vector<Object*> before = idle("Bird");
  manager().DestroyAll();
  // The idle entries are on their way out, so the manager makes new copies, in this frame as
  // in any later one.
  const ObjectRef now = take("Bird");
  ASSERT_TRUE(now);
  EXPECT_EQ(std::find(before.begin(), before.end(), now.get()), before.end());
  frame();
  const ObjectRef later = take("Bird");
  frame();
  for (const ObjectRef& bird : {now, later}) {
    ASSERT_TRUE(bird);
    EXPECT_TRUE(bird->activeInScene());
  }
  // This copy was in use when DestroyAll ran, so destruction reaches the used copies as well as
  // the idle ones.
  EXPECT_EQ(world->findPath("Gold"), nullptr);
}

TEST_F(PoolTest, DestroyingByTypeTakesTheWholePoolOfACopysTemplate) {
  loadPools();
  Object* bird = take("Bird");
  Object* gold = take("Gold");
  manager().DestroyAllObjectOfType(bird);
  frame();
  int birds = 0;
  // The walk includes inactive objects, so the two idle birds would be counted too if they had
  // survived. Returning false keeps it going to the end.
  world->visit([&](Object& o) {
    birds += o.name() == "Bird";
    return false;
  });
  EXPECT_EQ(birds, 0);
  EXPECT_EQ(world->findPath("Gold"), gold);
  manager().DestroyAllObjectOfType(templ("Gold"));
  frame();
  EXPECT_EQ(world->findPath("Gold"), nullptr);
}

TEST_F(PoolTest, InstanceFindsTheManagerOrMakesOne) {
  load({{"objects", Json::array()}});
  CGFObjectPoolingManager& made = CGFObjectPoolingManager::Instance(*world);
  EXPECT_EQ(made.object().name(), "CGFObjectPoolingManager");
  EXPECT_EQ(made.type()->field("_instantiateOnAwake")->get(made), true);
  EXPECT_TRUE(made.pools().empty());
  EXPECT_EQ(&CGFObjectPoolingManager::Instance(*world), &made);

  // After this load the manager comes from the data, and Instance has to return that one instead
  // of making another.
  loadPools();
  EXPECT_EQ(&CGFObjectPoolingManager::Instance(*world), &manager());
}

TEST_F(PoolTest, PoolsThatCannotBeMadeSaySo) {
  loadPools();
  std::uint64_t since = world->log().nextSequence();

  // A template that already has a pool, or another of its name: nothing changes.
  const auto again = std::make_shared<CGFObjectPoolingItemClass>(templ("Bird"), 2, true);
  EXPECT_FALSE(manager().AddObject(again));
  EXPECT_EQ(logged(LogChannel::Developer, since), std::vector<std::string>{"Bird ya tiene pool"});
  EXPECT_EQ(manager().pools().size(), 2u);
  EXPECT_EQ(idle("Bird").size(), 3u);

  // The manager's pool without a template fails at its first copy, on the console.
  since = world->log().nextSequence();
  const auto none = std::make_shared<CGFObjectPoolingItemClass>(nullptr, 2, false);
  // The result is true although the pool gets no copies, so it does not tell whether the pool was
  // filled. One console line for an amount of 2 shows that filling stops at the first failure.
  EXPECT_TRUE(manager().AddObject(none));
  EXPECT_EQ(logged(LogChannel::Console, since).size(), 1u);
  EXPECT_TRUE(none->disabledObjects().empty());

  // The other pool says so in the developer log and makes nothing.
  since = world->log().nextSequence();
  CGFObjectPoolingItem loose(nullptr, 2, true);
  EXPECT_FALSE(loose.Initialize(*world));
  EXPECT_EQ(logged(LogChannel::Developer, since),
            std::vector<std::string>{"OnjectTopool no asignado"});
  EXPECT_TRUE(logged(LogChannel::Console, since).empty());
  EXPECT_TRUE(loose.disabledObjects().empty());

  // A template listed twice: the second pool stays unbuilt.
  since = world->log().nextSequence();
  // Both entries stay in the manager's list, in the order of the data. The second is read by index
  // below, because a lookup by template finds only the first.
  loadPools({entry("Rocks", "Rock", 1, false), entry("MoreRocks", "Rock", 2, false)});
  EXPECT_EQ(logged(LogChannel::Developer, since), std::vector<std::string>{"Rock ya tiene pool"});
  EXPECT_EQ(idle("Rock").size(), 1u);
  EXPECT_TRUE(manager().pools()[1]->disabledObjects().empty());
}

TEST_F(PoolTest, OnlyTheParentedHandOutRaisesTheSpawnEvent) {
  loadPools();
  Object& parent = world->createObject("Flock");
  parent.setPosition({10, 0, 0});
  // The parent is moved and turned so that a position wrongly taken as local would show: the move
  // alone would put the copy at (11, 2, 3) instead of (1, 2, 3).
  parent.setEulerAngles({0, 90, 0});
  std::vector<Object*> spawned;
  const int token = manager().ObjectSpawned.Subscribe([&](Object& o) { spawned.push_back(&o); });

  Object* loose = take("Bird");
  EXPECT_TRUE(spawned.empty());
  // A pooled copy and a new copy alike end up under the parent, where they were asked to be.
  for (int i = 0; i < 3; ++i) {
    // One of the three birds is already loose, so the first two rounds take pooled copies and the
    // third gets a new one.
    Object* bird = manager().InstantiatePoolObject(templ("Bird"), {1, 2, 3}, kNoTurn, &parent);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->parent(), &parent);
    // The position passes through the parent's rotation, which leaves a rounding error, hence the
    // tolerance.
    EXPECT_NEAR(glm::distance(bird->position(), glm::vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_TRUE(bird->activeInScene());
    EXPECT_EQ(spawned.back(), bird);
  }
  EXPECT_EQ(spawned.size(), 3u);
  EXPECT_EQ(loose->parent(), nullptr);

  // The handler writes to a vector local to this test, and the manager outlives it. The hand-out
  // that follows proves that the token really removed the handler.
  manager().ObjectSpawned.Unsubscribe(token);
  manager().InstantiatePoolObject(templ("Gold"), {}, kNoTurn, &parent);
  EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(PoolTest, TheCreatedAndClearedEventsReachEverySubscriber) {
  load({{"objects", Json::array()}});
  auto& m = world->createObject("Pools").add<EventfulManager>();
  m.OnObjectPoolCreated();  // no one listens: nothing happens
  int created = 0;
  int cleared = 0;
  m.ObjectPoolCreated.Subscribe([&] { ++created; });
  const int second = m.ObjectPoolCreated.Subscribe([&] { ++created; });
  m.ObjectPoolCleared.Subscribe([&] { ++cleared; });
  m.OnObjectPoolCreated();
  m.ObjectPoolCreated.Unsubscribe(second);
  m.OnObjectPoolCreated();
  m.OnObjectPoolCleared();
  // Two subscribers heard the first call and one heard the second, which makes 3. The call before
  // anyone subscribed adds nothing.
  EXPECT_EQ(created, 3);
  EXPECT_EQ(cleared, 1);
}

}  // namespace
