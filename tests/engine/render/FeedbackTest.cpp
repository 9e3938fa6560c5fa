// The game's feedback cues as the draw list shows them: a struck thing flashes and flinches, a
// flashed element brightens, a blow shakes the view, score gains rise where they were won. All of
// it in game time (frozen with the game), bounded, and quieter with reduced motion.
#include <gtest/gtest.h>

#include "engine/core/Feedback.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Particles.h"
#include "engine/services/Quality.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

// Runs a test world in short bursts of frames and reads the cues back out of the draw list. A test
// asks the world's Feedback for a cue, steps frames so that game time moves, then builds the list
// and checks its colours, matrices and counts. Values to compare later are copied out first, since
// each look builds the list anew. Setting the time scale to 0 while frames go on shows that a cue
// ages with the game, and running past its length shows that it ends.
class FeedbackTest : public test::UiTest {
 protected:
  FeedbackTest() { registerLookTypes(types); }

  Object& thing(const std::string& name, glm::vec3 at, Object* parent = nullptr) {
    Object& o = world.createObject(name, parent);
    o.setLocalPosition(at);
    o.add<Shape>();
    return o;
  }
  const DrawList& build(DrawListBuilder& b) { return b.build(world, {1280, 720}, QualityPreset{}); }
  const DrawList& build() { return build(builder); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The flash of each instance, in drawing order.
  static std::vector<float> flashes(const DrawList& list) {
    std::vector<float> out;
    for (const ShapeBatch* b : list.batches)
      for (const ShapeInstance& i : b->instances) out.push_back(i.flash);
    return out;
  }
  Feedback& feedback() { return world.feedback(); }

  DrawListBuilder builder{nullptr};
};

TEST_F(FeedbackTest, AStruckThingAndItsPartsFlashAndFlinchThenSettleInGameTime) {
  Object& monster = thing("Monster", {0, 0, 10});
  thing("Fin", {1, 0, 0}, &monster);
  thing("Rock", {-3, 0, 10});
  frame();
  // Copied before the hit: the same instance must come back to exactly this matrix at the end,
  // with no drift left by the flinch.
  const glm::mat4 rest = build().batches[0]->instances[0].model;

  feedback().struck(monster);
  frames(3);
  const DrawList& hit = build();
  const std::vector<float> lit = flashes(hit);
  ASSERT_EQ(lit.size(), 3u);
  EXPECT_GT(lit[0], 0.5f) << "the monster";
  EXPECT_EQ(lit[1], lit[0]) << "its fin with it";
  EXPECT_EQ(lit[2], 0.0f) << "not the rock";
  EXPECT_EQ(hit.flashedShapes, 2u);
  EXPECT_NE(hit.batches[0]->instances[0].model, rest) << "it flinches";

  world.time().setTimeScale(0);
  // Sixty more frames, yet the three flash values must match exactly, because no game time passes.
  frames(60);
  EXPECT_EQ(flashes(build()), lit) << "a paused game holds the flash where it was";
  world.time().setTimeScale(1);
  // Turns the length into frames at 60 a second. The cast cuts off a part frame and the added one
  // makes up for it: 0.22 s, say, would be 13.2 frames, cut to 13, then 14.
  frames(static_cast<int>(Feedback::kStruckSeconds * 60) + 1);
  const DrawList& after = build();
  EXPECT_EQ(after.flashedShapes, 0u);
  EXPECT_EQ(after.batches[0]->instances[0].model, rest) << "and settles where it was";

  // However many things are struck at once, only the latest few flash.
  std::vector<Object*> flock;
  // Forty has to stay above kMaxFlashes, or the check below no longer reaches the limit.
  for (int i = 0; i < 40; ++i) flock.push_back(&thing("Bird", {0, 5, 10}));
  for (Object* bird : flock) feedback().struck(*bird);
  frame();
  EXPECT_EQ(build().flashedShapes, Feedback::kMaxFlashes);
}

TEST_F(FeedbackTest, AFlashedImageBrightensAndTheOthersKeepTheirColour) {
  Object& hud = canvas();
  Object& bar = box(hud, "Heart_Bar", {200, 680}, {156, 20});
  bar.add<Image>().setColor({0.9f, 0.1f, 0.1f, 1});
  box(hud, "Other", {600, 680}, {50, 20}).add<Image>().setColor({0.9f, 0.1f, 0.1f, 1});
  frame();
  feedback().flash(bar);
  frame();
  const DrawList& list = build();
  // Two plain images of two triangles each: vertices 0 to 5 are the bar, 6 to 11 the other.
  ASSERT_EQ(list.ui.size(), 12u);
  // Green starts at 0.1, so a value above 0.5 can only come from the flash.
  EXPECT_GT(list.ui[0].color.y, 0.5f) << "the bar goes towards white";
  EXPECT_FLOAT_EQ(list.ui[6].color.y, 0.1f);
  frames(static_cast<int>(Feedback::kElementFlashSeconds * 60) + 1);
  EXPECT_FLOAT_EQ(build().ui[0].color.y, 0.1f) << "and back";
}

TEST_F(FeedbackTest, ABlowShakesTheViewBrieflyUnlessMotionIsReduced) {
  Object& eye = world.createObject("Eye");
  eye.add<Camera>();
  frame();
  const glm::mat4 still = build().view;
  feedback().shake(1);
  frames(2);
  const DrawList& shaken = build();
  EXPECT_TRUE(shaken.shaken);
  EXPECT_NE(shaken.view, still);
  // Copied, as the matrix is compared with that of a later build.
  const glm::mat4 jolt = shaken.view;
  world.time().setTimeScale(0);
  frames(30);
  EXPECT_EQ(build().view, jolt) << "frozen with the game";
  world.time().setTimeScale(1);
  frames(static_cast<int>(Feedback::kShakeSeconds * 60) + 1);
  EXPECT_FALSE(build().shaken);
  EXPECT_EQ(build().view, still);

  feedback().shake(0.3f);
  feedback().shake(0.1f);  // a lighter knock does not cut it short
  frames(2);
  const glm::mat4 light = build().view;
  EXPECT_NE(light, still);
  // No frame runs between this call and the build, so the setting must act on a shake already
  // under way, at the moment the list is built.
  feedback().setReducedMotion(true);
  EXPECT_EQ(build().view, still) << "reduced motion: the view stays still";
  EXPECT_FALSE(build().shaken);
}

TEST_F(FeedbackTest, ReducedMotionDrawsHalfTheParticles) {
  Object& burst = world.createObject("Spark");
  burst.setLocalPosition({0, 0, 5});
  const TypeInfo& t = *types.find("Emitter");
  Emitter& e = burst.add<Emitter>();
  t.field("count")->setValue(e, 40);
  // A life this long keeps particles from dying during the test, so that only the setting can
  // change the count.
  t.field("life")->setValue(e, 5.0);
  // Called by hand after the fields are written, so that the burst starts with the count and life
  // set here.
  e.onActivate();
  frame();
  EXPECT_EQ(build().particleCount, 40u);
  feedback().setReducedMotion(true);
  // Again no frame runs in between: the halving applies to a burst that is already out.
  EXPECT_EQ(build().particleCount, 20u);
}

TEST_F(FeedbackTest, ScoreGainsRiseWhereTheyWereWonFadeAndStayBounded) {
  frame();
  feedback().scoreGain(10, {0, 1, 10});
  feedback().scoreGain(0, {0, 1, 10});       // nothing won: nothing shown
  feedback().scoreGain(-50, {0, 1, -30});    // behind the camera
  feedback().scoreGain(100, {5000, 1, 10});  // far off to the side
  frame();
  // Of the four calls above, only the first may count.
  EXPECT_EQ(build().scoreGains, 1u);
  world.time().setTimeScale(0);
  frames(600);
  EXPECT_EQ(build().scoreGains, 1u) << "a paused game keeps it showing";
  world.time().setTimeScale(1);
  frames(static_cast<int>(Feedback::kScoreGainSeconds * 60) + 1);
  EXPECT_EQ(build().scoreGains, 0u);
  // Fifty has to exceed kMaxScoreGains for the bound to be tested.
  for (int i = 0; i < 50; ++i) feedback().scoreGain(10, {0, 1, 10});
  frame();
  EXPECT_EQ(build().scoreGains, Feedback::kMaxScoreGains);

  const auto font = Font::load(Font::defaultPath());
  // The skip leaves the test here; the checks above need no font and have run by then.
  if (!font) GTEST_SKIP() << "no font at " << Font::defaultPath();
  DrawListBuilder withFont(font.get());
  // Drops the gains left from the bound check, so that the list holds one label.
  feedback().clear();
  feedback().scoreGain(-50, {0, 1, 10});
  frame();
  // Gives the vertex count and the highest y, which grows upwards. An empty list leaves y at -1e9,
  // so a label that had vanished would fail the rising check.
  auto top = [&] {
    const DrawList& list = build(withFont);
    float y = -1e9f;
    for (const UiVertex& v : list.ui) y = std::max(y, v.position.y);
    return std::pair(list.ui.size(), y);
  };
  const auto [vertices, low] = top();
  EXPECT_EQ(vertices, 2u * 3 * 6) << "\"-50\" and its shadow: three glyphs each";
  // The last vertex belongs to the text itself, since its shadow is drawn first.
  EXPECT_GT(build(withFont).ui.back().color.x, 0.9f) << "a loss shows red";
  EXPECT_LT(build(withFont).ui.back().color.y, 0.5f);
  frames(30);
  EXPECT_GT(top().second, low) << "it rises";
}

}  // namespace
}  // namespace bs
