// The draw-list builder, headless: shapes grouped into one batch per kind of look whatever their
// number, world transforms, the camera, levels of detail and effect density from the quality,
// and the user interface as triangles.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Particles.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

// Adds the look types to the fixture's registry and builds lists at a fixed 1280 by 720. Shapes
// get their fields through the registry, as loaded data would, and the tests read the resulting
// batches without any graphics device.
class DrawListTest : public test::UiTest {
 protected:
  DrawListTest() { registerLookTypes(types); }

  // Fields are written only after the component was added, so onActivate is called by hand at the
  // end to run with the final values. The position is local, which matters when a parent is given.
  Shape& shape(const std::string& kind, glm::vec3 at, Color color = {}, float fade = 0,
               Object* parent = nullptr) {
    Object& o = world.createObject(kind, parent);
    o.setLocalPosition(at);
    Shape& s = o.add<Shape>();
    const TypeInfo& t = *types.find("Shape");
    t.field("kind")->setValue(s, kind);
    t.field("color")->setValue(s, Json::array({color.r, color.g, color.b, color.a}));
    t.field("fade")->setValue(s, fade);
    s.onActivate();
    return s;
  }
  // Returns a reference to the builder's own list, which the next build refills. Copy whatever has
  // to be compared across two builds.
  const DrawList& build(QualityPreset quality = {}) {
    return builder.build(world, {1280, 720}, quality);
  }
  // One kind can be spread over several batches, for instance by level of detail or glow, so the
  // instances are summed over all that match.
  static std::size_t instancesOf(const DrawList& list, ShapeKind kind, bool transparent) {
    std::size_t n = 0;
    for (const ShapeBatch* b : list.batches) {
      if (b->kind == kind && b->transparent == transparent) n += b->instances.size();
    }
    return n;
  }

  // No font is given, so tests that need text make a second builder with one.
  DrawListBuilder builder{nullptr};
};

TEST_F(DrawListTest, DrawCallsGrowWithKindsOfLookNotWithTheNumberOfThings) {
  for (int i = 0; i < 300; ++i) shape("box", {static_cast<float>(i % 20), 0, 5}, {1, 0, 0, 1});
  for (int i = 0; i < 50; ++i) shape("sphere", {0, 0, 5}, {0, 1, 0, 1});
  // An alpha of 0.5 is what puts this box in a batch apart from the opaque ones.
  shape("box", {0, 0, 5}, {1, 1, 1, 0.5f});
  world.createObject("Hidden").setActive(false);
  shape("box", {0, 0, 5}, {}, 0, world.findPath("Hidden"));

  const DrawList& list = build();
  ASSERT_EQ(list.batches.size(), 3u) << "opaque boxes, spheres, the see-through box";
  EXPECT_EQ(list.drawCalls(), 3u);
  EXPECT_EQ(instancesOf(list, ShapeKind::Box, false), 300u) << "under an inactive parent: hidden";
  EXPECT_EQ(instancesOf(list, ShapeKind::Sphere, false), 50u);
  EXPECT_TRUE(list.batches.back()->transparent) << "see-through things draw last";

  // Blue boxes join the batch of the red ones: colour belongs to the instance and does not split a
  // batch, so the count of calls stays at 3.
  for (int i = 0; i < 300; ++i) shape("box", {0, 1, 5}, {0, 0, 1, 1});
  EXPECT_EQ(build().drawCalls(), 3u);
  // The list was taken before the second build yet shows its result, since both are the same
  // object: 300 + 50 + 1 + 300 = 651, with the hidden box left out.
  EXPECT_EQ(list.shapeCount, 651u);
}

TEST_F(DrawListTest, LitAndEmissiveCopiesOfOneMeshShareADrawCall) {
  const TypeInfo& t = *types.find("Shape");
  for (int i = 0; i < 3; ++i) shape("box", {0, 0, 5}, {1, 0, 0, 1});
  for (int i = 0; i < 2; ++i) t.field("emissive")->setValue(shape("box", {0, 0, 5}), true);
  shape("sphere", {0, 0, 5});
  // The see-through box glows too, but it stays out of the opaque run, which makes the third call
  // after boxes and spheres.
  t.field("emissive")->setValue(shape("box", {0, 0, 5}, {1, 1, 1, 0.5f}), true);

  const DrawList& list = build();
  ASSERT_EQ(list.batches.size(), 4u) << "lit boxes, emissive boxes, spheres, see-through box";
  EXPECT_EQ(list.drawCalls(), 3u) << "the two opaque box batches go out in one call";
  // The renderer draws a run's instances as one: each copy says whether it is lit.
  std::vector<float> emissive;
  for (const ShapeBatch* b : list.batches) {
    for (const ShapeInstance& i : b->instances) {
      EXPECT_EQ(i.emissive, b->emissive ? 1.0f : 0.0f);
      emissive.push_back(i.emissive);
    }
  }
  // Three lit boxes, two emissive ones, the sphere, then the see-through box. The order matters
  // because a merged call reads the instances of neighbouring batches in sequence.
  EXPECT_EQ(emissive, (std::vector<float>{0, 0, 0, 1, 1, 0, 1}))
      << "lit copies first, then the emissive ones, as the separate calls drew them";
}

TEST_F(DrawListTest, ShapesDrawAtTheirWorldTransformSeenByTheCamera) {
  Object& ship = world.createObject("Ship");
  ship.setLocalPosition({10, 0, 0});
  ship.setLocalScale({2, 2, 2});
  Shape& mast = shape("cylinder", {1, 0, 0}, {}, 0, &ship);
  // Only y is stretched, so column 1 of the matrix tells whether size and scale were multiplied: 2
  // * 2 = 4. The mast's x is 10 + 2 * 1 = 12, as the parent's scale also applies to the child's
  // offset.
  types.find("Shape")->field("size")->setValue(mast, Json::array({1, 2, 1}));
  Object& eye = world.createObject("Eye");
  eye.setLocalPosition({12, 0, -10});
  eye.add<Camera>();

  const DrawList& list = build();
  ASSERT_EQ(list.shapeCount, 1u);
  const glm::mat4& m = list.batches[0]->instances[0].model;
  EXPECT_FLOAT_EQ(m[3].x, 12.0f);
  EXPECT_FLOAT_EQ(glm::length(glm::vec3(m[1])), 4.0f) << "the object's scale times the size";
  // Takes a world point through view and projection and divides by w, giving the normalized
  // coordinates in which 0 is the middle of the picture.
  auto ndc = [&](glm::vec3 p) {
    const glm::vec4 c = list.projection * list.view * glm::vec4(p, 1);
    return glm::vec3(c) / c.w;
  };
  EXPECT_NEAR(ndc({12, 0, 0}).x, 0.0f, 1e-5f) << "straight ahead is the middle";
  EXPECT_GT(ndc({13, 0, 0}).x, 0.0f) << "x is right";
  EXPECT_GT(ndc({12, 1, 0}).y, 0.0f) << "y is up";
  EXPECT_LT(ndc({12, 0, 0}).z, ndc({12, 0, 20}).z) << "z is forward, into the picture";
}

TEST_F(DrawListTest, RoundShapesCoarsenWithDistanceAndNeverBeyondTheQualityLimit) {
  world.createObject("Eye").add<Camera>();
  shape("sphere", {0, 0, 10});
  shape("sphere", {0, 0, 50});
  shape("sphere", {0, 0, 200});
  shape("box", {0, 0, 200});
  // Collects the level of each sphere batch in list order. Spheres that end up at the same level
  // share a batch and so give one entry, not one per sphere.
  auto lods = [&](int limit) {
    QualityPreset q;
    q.lodLimit = limit;
    std::vector<int> out;
    for (const ShapeBatch* b : build(q).batches) {
      if (b->kind == ShapeKind::Sphere) out.push_back(b->lod);
      if (b->kind == ShapeKind::Box) {
        EXPECT_EQ(b->lod, 0) << "a box has one level";
      }
    }
    return out;
  };
  EXPECT_EQ(lods(0), (std::vector<int>{0, 1, 2}));
  // The limit is the finest level allowed: at 1 the sphere at distance 10 is coarsened to level 1
  // and merges with the one at 50, leaving two batches.
  EXPECT_EQ(lods(1), (std::vector<int>{1, 2}));
  // A limit past the coarsest level is held at 2, so all three spheres fall into one batch.
  EXPECT_EQ(lods(5), (std::vector<int>{2}));
}

TEST_F(DrawListTest, EffectDensityKeepsAStableShareOfFadingShapes) {
  // These are opaque in colour, but their fade of 2 puts them among the transparent batches, which
  // is where the count below looks for them.
  for (int i = 0; i < 400; ++i) shape("sphere", {0, 0, 5}, {1, 0.5f, 0, 1}, 2.0f);
  shape("box", {0, 0, 5});
  auto effects = [&](float density) {
    QualityPreset q;
    q.effectDensity = density;
    return instancesOf(build(q), ShapeKind::Sphere, true);
  };
  EXPECT_EQ(effects(1), 400u);
  const std::size_t half = effects(0.5f);
  // Which shapes stay is decided shape by shape, so the kept number is only near 200 of 400; the
  // bounds leave room for that without accepting all or none.
  EXPECT_GT(half, 150u);
  EXPECT_LT(half, 250u);
  EXPECT_EQ(effects(0.5f), half) << "the same bursts are kept from frame to frame";
  EXPECT_EQ(effects(0), 0u);
  EXPECT_EQ(instancesOf(build(), ShapeKind::Box, false), 1u) << "solid shapes are never dropped";

  world.frame(2.5);  // past every fade
  EXPECT_EQ(effects(1), 0u) << "a faded effect draws nothing";
}

TEST_F(DrawListTest, TheUserInterfaceBecomesFilledRectanglesDimmedButtonsAndText) {
  Object& hud = canvas();
  // The box is placed by its middle: 400 wide around x = 640, its left edge lies at 440, and a
  // fill of 0.25 ends at 440 + 100 = 540.
  Image& gauge = box(hud, "Gauge", {640, 100}, {400, 20}).add<Image>();
  gauge.setFillMethod(FillMethod::Horizontal);
  gauge.setFillAmount(0.25f);
  Object& locked = box(hud, "Locked", {100, 100}, {50, 50});
  locked.add<Image>().setColor({1, 0.5f, 0, 1});
  locked.add<Button>().setInteractable(false);
  frame();

  const DrawList& list = build();
  // Each rectangle is two triangles of three vertices with no sharing, so the gauge takes entries
  // 0 to 5 and the locked button 6 to 11.
  ASSERT_EQ(list.ui.size(), 12u) << "two rectangles";
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 6; ++i) {
    minX = std::min(minX, list.ui[i].position.x);
    maxX = std::max(maxX, list.ui[i].position.x);
  }
  EXPECT_FLOAT_EQ(minX, 440.0f);
  EXPECT_FLOAT_EQ(maxX, 540.0f) << "a quarter of the gauge, from the left";
  // Entry 6 is the button's first vertex; its red was set to 1, so 0.5 shows the dimming.
  EXPECT_FLOAT_EQ(list.ui[6].color.x, 0.5f) << "a button that cannot be used is dimmed";
  EXPECT_EQ(list.drawCalls(), 1u) << "the whole interface is one draw";

  gauge.setFillMethod(FillMethod::Radial);
  gauge.setFillAmount(0.5f);
  float area = 0;
  const DrawList& radial = build();
  // A radial fill may take any number of triangles, so their areas are summed instead of counting
  // vertices. The last 6 entries are the locked button and are left out.
  for (std::size_t i = 0; i + 2 < radial.ui.size() - 6; i += 3) {
    const glm::vec2 a = radial.ui[i].position, b = radial.ui[i + 1].position,
                    c = radial.ui[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  // The full gauge covers 400 * 20 = 8000, so half is 4000; the tolerance of 40 is one percent.
  EXPECT_NEAR(area, 400 * 20 / 2, 40) << "half a turn covers half the rectangle";

  const auto font = Font::load(Font::defaultPath());
  // The checks above have already run by now; only the part about text is given up where the font
  // cannot be loaded.
  if (!font) GTEST_SKIP() << "no font at " << Font::defaultPath();
  DrawListBuilder withFont(font.get());
  Text& label = box(hud, "Label", {640, 400}, {400, 60}).add<Text>();
  label.setText("Ahoy!");
  frame();
  // Padding entries are subtracted so that the difference between two calls counts glyph vertices
  // alone.
  const auto shown = [&] {
    const DrawList& list = withFont.build(world, {1280, 720}, {});
    return list.ui.size() - list.uiPadding;
  };
  const std::size_t before = shown();
  label.setText("Ahoy! Ahoy!");
  const std::size_t after = shown();
  EXPECT_EQ(after - before, 5u * 6) << "five more glyphs of two triangles (a space draws nothing)";
}

// A builder keeps what it found in a world until the world's tree changes; a world made later in
// the same place, its tree grown the same way, is a different world with other objects.
TEST(DrawListBuilderTest, AWorldMadeWhereAnotherWasIsWalkedAfresh) {
  TypeRegistry types;
  registerLookTypes(types);
  DrawListBuilder builder(nullptr);
  // An optional holds its value in place, so each emplace builds the new world at the address of
  // the last one. A builder that knew worlds by address alone would take the second for the first.
  std::optional<World> world;
  for (const glm::vec3 at : {glm::vec3(1, 2, 3), glm::vec3(-4, 5, 6)}) {
    world.reset();
    world.emplace(types, WorldOptions{});
    Object& thing = world->createObject("Thing");
    thing.setLocalPosition(at);
    thing.add<Shape>();
    const DrawList& list = builder.build(*world, {1280, 720}, QualityPreset{});
    ASSERT_EQ(list.shapeCount, 1u);
    // Column 3 of the model matrix is the translation. On the second pass it must be the new
    // object's (-4, 5, 6), not the first world's position.
    EXPECT_EQ(glm::vec3(list.batches.front()->instances.front().model[3]), at);
  }
}

// Models are built when first drawn: a bad model file's own error, with its file and place, reaches
// the game's log then, and the shape is drawn as its kind.
TEST(DrawListBuilderTest, AModelThatFailsWhenFirstDrawnLogsItsOwnError) {
  TypeRegistry types;
  registerLookTypes(types);
  DrawListBuilder builder(nullptr);
  World world(types, WorldOptions{std::string(BROADSIDE_TEST_FIXTURES) + "/broken_assets", {}, 0});
  // One name for each way to fail: "Bent" has a file that cannot be built and gives an error,
  // while "Galleon" has no model at all and gives a warning.
  for (const char* model : {"Bent", "Galleon"}) {
    Object& thing = world.createObject(model);
    Shape& shape = thing.add<Shape>();
    types.find("Shape")->field("model")->setValue(shape, model);
  }
  const DrawList& list = builder.build(world, {1280, 720}, QualityPreset{});
  EXPECT_EQ(list.shapeCount, 2u) << "both drawn, as their kind";
  std::vector<std::string> errors, warnings;  // of the models (the folder's icons are bad too)
  for (const LogEntry& e : world.log().entries()) {
    if (e.text.find("model") == std::string::npos) continue;
    if (e.level == LogLevel::Error) errors.push_back(e.text);
    if (e.level == LogLevel::Warning) warnings.push_back(e.text);
  }
  ASSERT_EQ(errors.size(), 1u);
  // The message must name the object, the model, the file and the path of the bad value inside its
  // JSON, so that the mistake can be found from the log alone.
  EXPECT_NE(errors[0].find("Shape on \"Bent\": model \"Bent\" cannot be built: "
                           "broken_assets/models/Bent.json: /parts/1/lathe/1/1"),
            std::string::npos)
      << errors[0];
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no model \"Galleon\", drawn as its kind"), std::string::npos)
      << warnings[0];
}

}  // namespace
}  // namespace bs

namespace bs {
namespace {

// Looks that move, bursts and trails: all of it from game time, so it stands still while the game
// does, and bounded however much is asked for.
class MovingLooksTest : public test::UiTest {
 protected:
  MovingLooksTest() { registerLookTypes(types); }
  // The object's name picks the registered type whose fields are written: "Spark" for an Emitter,
  // "Puff" for a Trail, any other name for a Shape. C has to agree with the name, as the compiler
  // cannot check it.
  template <class C>
  C& add(const std::string& name, glm::vec3 at, const Json& fields) {
    Object& o = world.createObject(name);
    o.setLocalPosition(at);
    C& c = o.add<C>();
    const TypeInfo& t = *types.find(name == "Spark"  ? "Emitter"
                                    : name == "Puff" ? "Trail"
                                                     : "Shape");
    for (const auto& [key, value] : fields.items()) t.field(key)->setValue(c, value);
    c.onActivate();
    return c;
  }
  const DrawList& build(float density = 1) {
    QualityPreset q;
    q.effectDensity = density;
    return builder.build(world, {1280, 720}, q);
  }
  // Copies the matrices of shapes and particles alike, in batch order, so the result outlives the
  // next build and can be compared with it.
  static std::vector<glm::mat4> matrices(const DrawList& list) {
    std::vector<glm::mat4> out;
    for (const ShapeBatch* b : list.batches)
      for (const ShapeInstance& i : b->instances) out.push_back(i.model);
    return out;
  }
  DrawListBuilder builder{nullptr};
};

TEST_F(MovingLooksTest, SpinSwingAndBobFollowGameTimeAndFreezeWithIt) {
  add<Shape>("Coin", {0, 0, 5}, {{"spin", {0, 90, 0}}, {"bob", 0.5}, {"swing", {0, 0, 20}}});
  frame();
  const auto a = matrices(build());
  // No frame passes between these two builds, so a difference would mean that building itself
  // advances the motion.
  const auto again = matrices(build());
  EXPECT_EQ(a, again) << "drawing twice at one moment draws the same";
  world.time().setTimeScale(0);
  // Frames keep running at time scale 0; motion tied to the number of frames or to real time would
  // show up here.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(matrices(build()), a) << "frozen with the game";
  world.time().setTimeScale(1);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NE(matrices(build()), a) << "and moving again with it";
}

TEST_F(MovingLooksTest, BurstsFlyOutFadeAndStayBoundedAndFrozenWithTheGame) {
  add<Emitter>("Spark", {0, 0, 5}, {{"count", 20}, {"life", 1.0}});
  frame();
  const DrawList& first = build();
  EXPECT_EQ(first.particleCount, 20u);
  // Taken before the build at a quarter of the density, which overwrites the list that `first`
  // refers to.
  const auto start = matrices(first);
  EXPECT_LE(build(0.25f).particleCount, 5u) << "a quarter of them at a quarter of the density";
  world.time().setTimeScale(0);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(matrices(build()), start) << "a paused game's sparks hang still";
  world.time().setTimeScale(1);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_NE(matrices(build()), start);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(build().particleCount, 0u) << "gone once their life is over";

  // However many bursts go off at once, a frame draws at most kMaxParticles of them.
  for (int i = 0; i < 100; ++i) add<Emitter>("Spark", {0, 0, 5}, {{"count", 5000}});
  frame();
  const DrawList& many = build();
  // The bursts ask for 100 * 5000 = 500,000 particles. Equality, rather than an upper bound, also
  // shows that the limit is filled and not merely respected.
  EXPECT_EQ(many.particleCount, DrawListBuilder::kMaxParticles);
}

// Bursts and the effects the density keeps are chosen by the game's own objects, not by where
// they happen to lie in memory: two worlds that play alike draw alike.
TEST_F(MovingLooksTest, TwoRunsOfTheSameGameDrawTheSameBurstsAndKeepTheSameEffects) {
  // Plays one short game in a world and a builder of its own and returns copies, since both are
  // gone when it ends. The six sparks ask for 10 to 15 particles each, so a burst swapped with
  // another would change the result.
  auto run = [&] {
    World w(types);
    for (int i = 0; i < 6; ++i) {
      Object& spark = w.createObject("Spark");
      spark.setLocalPosition({static_cast<float>(i), 0, 5});
      Emitter& e = spark.add<Emitter>();
      types.find("Emitter")->field("count")->setValue(e, 10 + i);
      Object& smoke = w.createObject("Smoke");
      Shape& s = smoke.add<Shape>();
      types.find("Shape")->field("fade")->setValue(s, 2.0);
    }
    w.frame(1.0 / 60);
    w.frame(1.0 / 60);
    DrawListBuilder b(nullptr);
    QualityPreset q;
    q.effectDensity = 0.5f;
    const DrawList& list = b.build(w, {1280, 720}, q);
    return std::pair(matrices(list), list.skippedEffects);
  };
  const auto first = run();
  // Another world in between, so that the second run's objects lie elsewhere.
  std::vector<std::unique_ptr<World>> elsewhere;
  elsewhere.push_back(std::make_unique<World>(types));
  const auto second = run();
  // Keeps the comparison below from passing on two empty pictures.
  EXPECT_GT(first.first.size(), 20u);
  EXPECT_GT(first.second, 0u) << "half the effects left out at half the density";
  // Compares every matrix exactly and in order, along with the number of effects skipped.
  EXPECT_EQ(first, second);
}

TEST_F(MovingLooksTest, ATrailFollowsWhereItsThingHasBeenWhileTheGameRuns) {
  // A spacing of 0 lets even small moves leave a puff, so the length of 6 is what limits the ten
  // positions visited below.
  Trail& trail = add<Trail>("Puff", {0, 0, 5}, {{"length", 6}, {"spacing", 0.0}});
  for (int i = 0; i < 10; ++i) {
    trail.object().setLocalPosition({static_cast<float>(i), 0, 5});
    frame();
    build();
  }
  const DrawList& list = build();
  EXPECT_EQ(list.particleCount, 6u) << "its length, no more";
  world.time().setTimeScale(0);
  // Puffs left so far lie at x = 9 or less, so one made at x = 50 during the freeze would stand
  // out against the bound of 10.
  trail.object().setLocalPosition({50, 0, 5});
  for (int i = 0; i < 5; ++i) {
    frame();
    build();
  }
  for (const glm::mat4& m : matrices(build())) EXPECT_LT(m[3].x, 10) << "no new puffs while frozen";
}

}  // namespace
}  // namespace bs
