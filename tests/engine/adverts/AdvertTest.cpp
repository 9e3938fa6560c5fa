// The local advertising service: loads, showings and the order of their events; events reach the
// game at the frame's service-event step; real-time latency and countdown; adverts dropped or
// outliving the world; the house-advert overlay.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/adverts/AdvertService.h"
#include "engine/adverts/Adverts.h"
#include "engine/adverts/LocalAdvertService.h"
#include "engine/core/Reflection.h"
#include "engine/core/System.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

// Sixty of these make one second, which turns the frame counts below into time: frames(120) is 2
// s, frames(90) is 1.5 s and frames(10) is about 0.17 s.
constexpr double kFrame = 1.0 / 60.0;
using Lines = std::vector<std::string>;

// Logs the frame's steps around the service-event step, to show where events land.
struct StepLog : System {
  explicit StepLog(Lines& lines) : lines(lines) {}
  void input(World&) override { lines.push_back("input"); }
  Lines& lines;
};

// Writes "start" when its object starts. Paired with StepLog in one shared list, it brackets the
// point in the frame at which the advert events are delivered.
struct StartLog : Behaviour {
  explicit StartLog(Lines& lines) : lines(lines) {}
  void onStart() override { lines.push_back("start"); }
  Lines& lines;
};

// Gives each test a world with UI, scenes and the advert service installed. Adverts made through
// interstitial() and rewarded() write into one shared event list, so the order of events across
// several adverts can be checked as well as the order within one.
class AdvertTest : public ::testing::Test {
 protected:
  AdvertTest() {
    registerUiTypes(types);
    installScenes(world);
    installUi(world);
    installAdverts(world);
    // With no latency a load settles in the very next frame, which loaded() relies on. A test that
    // needs a load to stay pending sets its own latency afterwards.
    service().setLatency(0);
  }

  LocalAdvertService& service() { return *world.system<LocalAdvertService>(); }
  void frame(double seconds = kFrame) { world.frame(seconds); }
  void frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) frame(seconds);
  }
  // Hands over the log and leaves it empty, so each expectation sees just the events since the
  // previous take(). Comparing with an empty Lines therefore proves that nothing arrived in
  // between.
  Lines take() { return std::exchange(events, {}); }

  // Logs every event of the advert as "name event".
  template <class A>
  std::shared_ptr<A> watch(std::shared_ptr<A> advert, const std::string& name) {
    // Builds one handler per event name. The inner lambda takes its second argument as const auto&
    // because a failed load passes an AdvertLoadError where the others pass AdvertEventArgs. The
    // name is copied, since the handlers run long after watch() has returned.
    auto log = [this, name](const char* what) {
      return [this, name, what](Advert&, const auto&) { events.push_back(name + " " + what); };
    };
    advert->loaded.subscribe(log("loaded"));
    advert->loadFailed.subscribe(log("failed"));
    advert->opening.subscribe(log("opening"));
    // The branch is compiled for rewarded adverts alone, so the same template also accepts
    // interstitials. std::to_string prints six decimals, which is why an amount of 2.0 is logged
    // as "2.000000".
    if constexpr (std::is_same_v<A, RewardedAdvert>) {
      advert->rewardEarned.subscribe([this, name](Advert&, const AdvertReward& r) {
        events.push_back(name + " reward " + r.type + " " + std::to_string(r.amount));
      });
    }
    advert->closed.subscribe(log("closed"));
    return advert;
  }
  std::shared_ptr<InterstitialAdvert> interstitial() {
    return watch(service().createInterstitial("unit-i"), "interstitial");
  }
  std::shared_ptr<RewardedAdvert> rewarded() {
    return watch(service().createRewarded("unit-r"), "rewarded");
  }
  // Loads the advert and runs the frame in which the load settles.
  template <class A>
  std::shared_ptr<A> loaded(std::shared_ptr<A> advert) {
    advert->load(AdvertRequest{});
    frame();
    EXPECT_TRUE(advert->isLoaded());
    take();
    return advert;
  }

  Object* overlay() { return service().overlay().root(); }
  bool overlayShown() { return overlay() && overlay()->activeInScene(); }
  // Gives an empty string when the overlay is missing, has no countdown object, or has one that is
  // inactive. The active check matters because find() also returns inactive objects.
  std::string countdownText() {
    Object* o = overlay() ? overlay()->find(AdvertOverlay::kCountdownName) : nullptr;
    return o && o->activeInScene() ? o->get<Text>()->text() : "";
  }

  // Declared before the world, which is constructed from a reference to it: members are built in
  // declaration order and destroyed in reverse, so the registry outlives the world.
  TypeRegistry types;
  World world{types};
  Lines events;
};

TEST_F(AdvertTest, InterstitialLoadsShowsAndClosesInOrder) {
  auto advert = interstitial();
  advert->load(AdvertRequest{});
  EXPECT_FALSE(advert->isLoaded());
  frame();
  EXPECT_EQ(take(), Lines{"interstitial loaded"});
  EXPECT_TRUE(advert->isLoaded());

  advert->show();
  // The showing changes the service's state and the overlay inside the call itself, while the
  // "opening" event waits for the next frame. That is why these checks need no frame first.
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial);
  EXPECT_TRUE(overlayShown());
  EXPECT_FALSE(advert->isLoaded()) << "a showing uses the advert up";
  EXPECT_EQ(service().interstitialShows(), 1);
  frame();
  EXPECT_EQ(take(), Lines{"interstitial opening"});
  frames(120);
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial) << "it waits for the player";

  ASSERT_TRUE(service().closeOpen());
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(service().open(), OpenAdvert::None);
  frame();
  EXPECT_EQ(take(), Lines{"interstitial closed"});

  advert->show();
  frame();
  EXPECT_EQ(take(), Lines{}) << "a used advert shows nothing again";
  EXPECT_EQ(service().interstitialShows(), 1);
}

TEST_F(AdvertTest, RewardedCountsDownInRealTimeThenPaysAndCloses) {
  service().setRewardedSeconds(3);
  service().setReward({"Coins", 2.0});
  world.time().setTimeScale(0);  // the game freezes while adverts play
  auto advert = loaded(rewarded());

  advert->show();
  EXPECT_EQ(service().rewardedShows(), 1);
  // The label rounds the remaining time up to whole seconds: at 0.5 s in, 2.5 s are left and it
  // still reads 3; at 2 s in, 1 s is left and it reads 1. Steps of 0.5 add up exactly in binary,
  // so the sixth one lands on 3 s with no rounding error.
  EXPECT_EQ(countdownText(), "Reward in 3");
  frame(0.5);
  EXPECT_EQ(take(), Lines{"rewarded opening"});
  EXPECT_EQ(countdownText(), "Reward in 3");
  frames(3, 0.5);  // 2 s in
  EXPECT_EQ(countdownText(), "Reward in 1");
  EXPECT_EQ(take(), Lines{});
  frame(0.5);
  EXPECT_EQ(take(), Lines{}) << "paid before its time";
  frame(0.5);  // 3 s
  EXPECT_EQ(take(), (Lines{"rewarded reward Coins 2.000000", "rewarded closed"}));
  EXPECT_EQ(service().open(), OpenAdvert::None);
  EXPECT_FALSE(overlayShown());
  // The time scale was zero throughout, so the countdown can have advanced on the real frame
  // seconds alone.
  EXPECT_EQ(world.time().time(), 0.0) << "no game time passed";
}

TEST_F(AdvertTest, RunnerControlsEndTheOpenAdvert) {
  struct Case {
    const char* name;
    bool watch;
    bool accepted;
    Lines after;
  };
  const std::vector<Case> cases = {
      {"watched to the end", true, true, {"rewarded reward Reward 1.000000", "rewarded closed"}},
      {"closed early pays nothing", false, true, {"rewarded closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto advert = loaded(rewarded());
    advert->show();
    frame();
    EXPECT_EQ(take(), Lines{"rewarded opening"});
    // Both calls end the showing and return whether they did so; what differs is the reward. The
    // events they cause stay queued, so the log is still empty right after the call.
    EXPECT_EQ(c.watch ? service().watchOpen() : service().closeOpen(), c.accepted);
    EXPECT_EQ(take(), Lines{}) << "events wait for the service-event step";
    frame();
    EXPECT_EQ(take(), c.after);
  }
  // Nothing open, or an interstitial open: watching has nothing to pay.
  EXPECT_FALSE(service().watchOpen());
  EXPECT_FALSE(service().closeOpen());
  loaded(interstitial())->show();
  // The refusal also leaves the interstitial open, as the next check shows; closeOpen() is the
  // call that ends one.
  EXPECT_FALSE(service().watchOpen());
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial);
}

TEST_F(AdvertTest, FailedLoadReportsAndShowsNothing) {
  service().setFill(false);
  auto advert = interstitial();
  advert->load(AdvertRequest{});
  frame();
  EXPECT_EQ(take(), Lines{"interstitial failed"});
  EXPECT_FALSE(advert->isLoaded());
  advert->show();
  frame();
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(service().open(), OpenAdvert::None);
  // A refused show() is not counted, so the counters reflect showings that really opened.
  EXPECT_EQ(service().interstitialShows(), 0);

  // The runner restores the fill; a failed advert may load again.
  service().setFill(true);
  advert->load(AdvertRequest{});
  frame();
  EXPECT_EQ(take(), Lines{"interstitial loaded"});
}

TEST_F(AdvertTest, ShowBeforeLoadShowsNothingAndSendsNothing) {
  service().setLatency(1);
  auto first = interstitial();
  auto second = rewarded();
  first->show();
  second->show();
  second->load(AdvertRequest{});
  second->show();  // still loading
  // Ten frames are about 0.17 s, well short of the 1 s latency, so the second advert is still
  // loading at the end and not even a "loaded" event is due.
  frames(10);
  EXPECT_EQ(take(), Lines{});
  EXPECT_EQ(service().open(), OpenAdvert::None);
  EXPECT_FALSE(overlayShown());
  EXPECT_EQ(service().dump(),
            Json::parse(R"({"interstitialShows": 0, "rewardedShows": 0, "open": null})"));
}

TEST_F(AdvertTest, OneAdvertOpenAtATime) {
  auto first = loaded(interstitial());
  auto second = loaded(rewarded());
  first->show();
  // Refused because the first advert is still open. The refusal queues no event and does not use
  // the advert up, unlike a successful showing.
  second->show();
  frame();
  EXPECT_EQ(take(), Lines{"interstitial opening"});
  EXPECT_TRUE(second->isLoaded()) << "the refused advert can still be shown later";
  service().closeOpen();
  // No frame runs between the close and this showing, so both events are delivered in one frame,
  // in the order in which they were caused.
  second->show();
  frame();
  EXPECT_EQ(take(), (Lines{"interstitial closed", "rewarded opening"}));
}

TEST_F(AdvertTest, EventsArriveAtTheServiceEventStep) {
  Lines steps;
  world.addSystem<StepLog>(steps);
  auto advert = service().createInterstitial("unit-i");
  advert->loaded.subscribe([&](Advert&, const AdvertEventArgs&) { steps.push_back("loaded"); });
  advert->opening.subscribe([&](Advert&, const AdvertEventArgs&) { steps.push_back("opening"); });
  bool initialised = false;
  // The completion callback is deferred like the advert events: still false right after the call,
  // true after one frame.
  service().initialise([&] { initialised = true; });
  advert->load(AdvertRequest{});
  EXPECT_FALSE(initialised);
  EXPECT_EQ(steps, Lines{}) << "nothing from inside the calls";

  world.createObject("Late").add<StartLog>(steps);
  frame();
  EXPECT_TRUE(initialised);
  // Places delivery after the systems' input step and before a new object's onStart(), so a
  // handler's effects are already in place when that object starts. The second frame logs no
  // "start", since the object has started by then.
  EXPECT_EQ(steps, (Lines{"input", "loaded", "start"}));

  steps.clear();
  advert->show();
  EXPECT_EQ(steps, Lines{});
  frame();
  EXPECT_EQ(steps, (Lines{"input", "opening"}));
}

TEST_F(AdvertTest, LatencyCountsRealTimeAtEitherTimeScale) {
  service().setLatency(0.5);
  // At scale 0 game time stands still, so a latency counted in game time would never run out. Four
  // frames of 0.1 s reach 0.4 s, short of the 0.5 s latency, and the fifth reaches it.
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    world.time().setTimeScale(scale);
    auto advert = interstitial();
    advert->load(AdvertRequest{});
    frames(4, 0.1);
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(advert->isLoaded());
    frame(0.1);
    EXPECT_EQ(take(), Lines{"interstitial loaded"});
  }
}

TEST_F(AdvertTest, PartialFillRateFillsSomeLoads) {
  service().setFillRate(0.5);
  int filled = 0;
  int failed = 0;
  for (int i = 0; i < 64; ++i) {
    auto advert = service().createRewarded("unit-r");
    advert->loaded.subscribe([&](Advert&, const AdvertEventArgs&) { ++filled; });
    advert->loadFailed.subscribe([&](Advert&, const AdvertLoadError&) { ++failed; });
    advert->load(AdvertRequest{});
    frame();
  }
  // The sum shows that each load settled within its one frame, as either a fill or a failure. An
  // even split would be 32 each; asking for more than 10 of both leaves wide room for an uneven
  // one.
  EXPECT_EQ(filled + failed, 64);
  EXPECT_GT(filled, 10);
  EXPECT_GT(failed, 10);
}

// The ad manager's way: every failure replaces the advert with a fresh one and loads it.
TEST_F(AdvertTest, ReloadingFromAHandlerRetriesOnceAFrame) {
  service().setFill(false);
  std::shared_ptr<InterstitialAdvert> held;
  int failures = 0;
  // A std::function because the lambda has to call itself through the handler. Both capture by
  // reference, so request, held and failures must stay in scope while frames run.
  std::function<void()> request = [&] {
    held = service().createInterstitial("unit-i");
    held->loadFailed.subscribe([&](Advert&, const AdvertLoadError&) {
      ++failures;
      request();  // drops the advert whose event is running
    });
    held->load(AdvertRequest{});
  };
  request();
  frames(5);
  // One failure per frame: a load started inside a handler settles in the next frame. Were it
  // delivered in the same step, with zero latency and no fill, the handler would keep feeding
  // itself and the frame would never end.
  EXPECT_EQ(failures, 5);
}

TEST_F(AdvertTest, DroppedAdvertsSendNothing) {
  service().setRewardedSeconds(1);
  int heard = 0;
  auto listen = [&](Advert& a) {
    a.loaded.subscribe([&](Advert&, const AdvertEventArgs&) { ++heard; });
    a.loadFailed.subscribe([&](Advert&, const AdvertLoadError&) { ++heard; });
    a.opening.subscribe([&](Advert&, const AdvertEventArgs&) { ++heard; });
    a.closed.subscribe([&](Advert&, const AdvertEventArgs&) { ++heard; });
  };

  auto loading = service().createInterstitial("unit-i");
  listen(*loading);
  loading->load(AdvertRequest{});
  // The last reference goes while the load is still pending, so its result has no one to be
  // delivered to.
  loading.reset();
  frame();

  // Dropped with its opening queued: it plays on, and ends by itself, silently.
  auto playing = loaded(service().createRewarded("unit-r"));
  listen(*playing);
  playing->show();
  playing.reset();
  // The 90 frames are 1.5 s, longer than the 1 s countdown, so the showing finishes with no one
  // holding the advert. It still counts as one rewarded showing.
  frames(90);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(service().open(), OpenAdvert::None);
  EXPECT_EQ(service().rewardedShows(), 1);

  // Dropped by one of its own handlers: the event still reaches the rest.
  auto closing = loaded(service().createInterstitial("unit-i"));
  // The handler gets a plain pointer to the local. Capturing the shared_ptr by value would make
  // the advert own itself through its own handler, and the reset would not release it.
  std::shared_ptr<InterstitialAdvert>* holder = &closing;
  closing->closed.subscribe([holder](Advert&, const AdvertEventArgs&) { holder->reset(); });
  closing->closed.subscribe([&](Advert& sender, const AdvertEventArgs&) {
    // Reading the unit id after the first handler's reset checks that the sender is still usable
    // for the rest of the delivery. A wrong id adds 100 instead of 1, so it cannot pass as the
    // expected count.
    heard += sender.unitId() == "unit-i" ? 1 : 100;
  });
  closing->show();
  service().closeOpen();
  frame();
  EXPECT_EQ(closing, nullptr);
  EXPECT_EQ(heard, 1);
}

// Uses no fixture because the world has to be destroyed before the advert. It goes with a load
// still pending, and later calls on the advert must then do nothing rather than reach for the
// service that is gone.
TEST(AdvertLifetime, AdvertsOutlivingTheWorldDoNothing) {
  TypeRegistry types;
  std::shared_ptr<RewardedAdvert> advert;
  {
    World world(types);
    installAdverts(world);
    advert = adverts(world)->createRewarded("unit-r");
    advert->load(AdvertRequest{});
  }
  advert->load(AdvertRequest{});
  advert->show();
  EXPECT_FALSE(advert->isLoaded());
}

TEST_F(AdvertTest, DumpCountsShowsAndNamesTheOpenAdvert) {
  EXPECT_EQ(advertsDump(world),
            Json::parse(R"({"interstitialShows": 0, "rewardedShows": 0, "open": null})"));
  loaded(interstitial())->show();
  EXPECT_EQ(advertsDump(world)["open"], "interstitial");
  // Needed before the next showing, since one open advert blocks another. The counters are totals,
  // so the closed interstitial still counts as 1 in the dump below.
  service().closeOpen();
  loaded(rewarded())->show();
  EXPECT_EQ(advertsDump(world),
            Json::parse(R"({"interstitialShows": 1, "rewardedShows": 1, "open": "rewarded"})"));

  // A world without installAdverts() has no service: the lookup gives null, while the dump can
  // still be read and reports nothing open.
  World bare(types);
  EXPECT_EQ(adverts(bare), nullptr);
  EXPECT_EQ(advertsDump(bare)["open"], nullptr);
}

TEST_F(AdvertTest, OverlayCoversTheGameAndItsCloseButtonCloses) {
  // A game button under the overlay, in a canvas of its own.
  Object& hud = world.createObject("HUD");
  hud.add<Canvas>().setSortOrder(100);
  Object& fire = world.createObject("Fire", &hud);
  Rect& fireRect = fire.add<Rect>();
  // Anchors from corner to corner with zero extra size stretch the button over its whole canvas,
  // so a tap on it is also a tap under the overlay.
  fireRect.setAnchors({0, 0}, {1, 1});
  fireRect.setSize(0, 0);
  int fired = 0;
  fire.add<Button>().addClickListener([&] { ++fired; });

  service().setCloseDelay(2);
  auto advert = loaded(interstitial());
  advert->show();
  ASSERT_TRUE(overlayShown());
  EXPECT_GT(overlay()->get<Canvas>()->sortOrder(), 100);
  UiSystem& ui = *world.system<UiSystem>();
  // click() reports success although the button is not what receives the tap. The tap takes effect
  // in the following frame, so fired is checked after it.
  ASSERT_TRUE(ui.click(fire));
  frame();
  EXPECT_EQ(fired, 0) << "the backdrop takes the taps meant for the game";
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial);
  take();

  // Its close button comes only after its wait, which a ring sweeps out with the seconds left.
  Object* close = overlay()->find(AdvertOverlay::kCloseName);
  Object* wait = overlay()->find(AdvertOverlay::kWaitName);
  ASSERT_NE(close, nullptr);
  ASSERT_NE(wait, nullptr);
  frames(2, 0.5);  // 1 s in
  EXPECT_FALSE(close->activeInScene()) << "no close button while it waits";
  EXPECT_TRUE(wait->activeInScene());
  EXPECT_EQ(wait->find("Seconds")->get<Text>()->text(), "1");
  // One ordinary frame and two of 0.5 s have passed since the showing, about 1.017 s of the 2 s
  // delay. That puts the sweep within 0.01 of one half, inside the tolerance, and the 0.98 s left
  // round up to the "1" in the text.
  EXPECT_NEAR(wait->find("Sweep")->get<Image>()->fillAmount(), 0.5f, 0.02f);
  frames(2, 0.5);  // 2 s
  EXPECT_TRUE(close->activeInScene()) << "the close button came";
  EXPECT_FALSE(wait->activeInScene());
  EXPECT_EQ(service().open(), OpenAdvert::Interstitial) << "and the advert waits for its tap";
  ASSERT_TRUE(ui.click(*close));
  frame();
  EXPECT_EQ(take(), Lines{"interstitial closed"}) << "delivered in the frame of the tap";
  EXPECT_EQ(service().open(), OpenAdvert::None);
  EXPECT_FALSE(overlayShown());
  // The same tap as before now reaches the game's button, which shows that the closed overlay no
  // longer blocks input.
  ASSERT_TRUE(ui.click(fire));
  frame();
  EXPECT_EQ(fired, 1);
}

TEST_F(AdvertTest, OverlayStaysAcrossSceneLoads) {
  auto advert = loaded(rewarded());
  advert->show();
  Object* before = overlay();
  ASSERT_TRUE(scenes(world).loadInline(world, Json::parse(R"({"objects": []})"), "next.json"));
  frame();
  // Comparing the pointers shows that the overlay survived the scene load as the same object
  // instead of being rebuilt, with its countdown still on screen.
  EXPECT_EQ(overlay(), before);
  EXPECT_TRUE(overlayShown());
  EXPECT_FALSE(countdownText().empty());
  // Ends the showing first, so that no advert is open when the overlay is destroyed and the next
  // one is not refused. The overlay object outlives the close, merely hidden, which is why it can
  // be dereferenced below.
  ASSERT_TRUE(service().watchOpen());

  // Destroyed anyway: the next showing builds it again.
  world.destroy(*overlay());
  frame();
  // After the destroying frame the service reports no overlay rather than a stale pointer, and
  // that is how the next showing can tell that it must build a new one.
  EXPECT_EQ(overlay(), nullptr);
  loaded(interstitial())->show();
  EXPECT_TRUE(overlayShown());
  EXPECT_NE(overlay()->find(AdvertOverlay::kCloseName), nullptr);
}

}  // namespace
}  // namespace bs
