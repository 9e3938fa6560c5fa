// The contact bench's scenes keep their outcome: the contacts that begin and end, in the order
// they are delivered, and where every volume ends up, to the bit. The step may be made faster
// in any way that leaves these alone.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/ContactScenes.h"
#include "engine/core/TypeRegistry.h"

namespace bs::test {
namespace {

// FNV-1a over 32-bit words.
struct Digest {
  std::uint64_t value = 14695981039346656037ull;
  std::uint32_t step = 0;  // stamped on events
  void add(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
  void add(float f) { add(std::bit_cast<std::uint32_t>(f)); }
};

// Folds each contact event it hears of into the shared digest: step, own index, other's index.
class Recorder : public Behaviour {
 public:
  Recorder(std::shared_ptr<Digest> digest, std::uint32_t index)
      : digest_(std::move(digest)), index_(index) {}
  void onContactBegin(Object& other) override { hear(1, other); }
  void onContactEnd(Object& other) override { hear(2, other); }
  std::uint32_t index() const { return index_; }

 private:
  void hear(std::uint32_t kind, Object& other) {
    digest_->add(digest_->step * 4 + kind);
    digest_->add(index_);
    digest_->add(other.get<Recorder>()->index());
  }
  std::shared_ptr<Digest> digest_;
  std::uint32_t index_;
};

struct Outcome {
  std::uint64_t events;
  std::uint64_t positions;
  std::size_t contacts;  // standing at the end
};

Outcome run(int count, bench::Layout layout, int steps) {
  TypeRegistry types;
  registerPhysicsTypes(types);
  World world(types);
  installPhysics(world);
  const bench::Scene scene = bench::makeScene(count, layout);
  const std::vector<Object*> objects = bench::populate(world, scene);
  auto digest = std::make_shared<Digest>();
  for (std::uint32_t i = 0; i < objects.size(); ++i) objects[i]->add<Recorder>(digest, i);
  world.frame(bench::kStep);  // start hooks, and the first step
  PhysicsWorld& physics = *world.system<PhysicsWorld>();
  for (int n = 1; n <= steps; ++n) {
    digest->step = static_cast<std::uint32_t>(n);
    bench::step(world, physics, scene, objects, n);
  }
  Digest positions;
  for (const Object* o : objects) {
    const glm::vec3 p = o->position();
    positions.add(p.x);
    positions.add(p.y);
    positions.add(p.z);
  }
  return {digest->value, positions.value, physics.contactCount()};
}

TEST(ContactScenesTest, TheBenchScenesKeepTheirContactsAndPositions) {
  const struct {
    const char* name;
    int count;
    bench::Layout layout;
    int steps;
    Outcome expected;
  } cases[] = {
      {"stage 1000",
       1000,
       bench::Layout::Stage,
       400,
       {0x4a81ec3e59bf0c1ull, 0xca18acb6fc05113aull, 13}},
      {"crowded 1000",
       1000,
       bench::Layout::Crowded,
       400,
       {0x8a81655d16d0ab85ull, 0x7eda5e19447b90afull, 23}},
      {"stage 10000",
       10000,
       bench::Layout::Stage,
       40,
       {0x4a06179e7c08b4a1ull, 0x1947ae1bffb7bdcaull, 189}},
      {"crowded 10000",
       10000,
       bench::Layout::Crowded,
       40,
       {0x815be783e91f7f5ull, 0xf535a651c90dd26dull, 179}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = run(c.count, c.layout, c.steps);
    EXPECT_EQ(got.events, c.expected.events);
    EXPECT_EQ(got.positions, c.expected.positions);
    EXPECT_EQ(got.contacts, c.expected.contacts);
  }
}

}  // namespace
}  // namespace bs::test
