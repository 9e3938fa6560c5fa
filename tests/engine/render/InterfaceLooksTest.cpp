// The interface's looks in the draw list, headless: rounded and raised buttons that sink while
// held, a reload ring, icons (and a lock only on a button that cannot be used), a model turning
// on a shelf while the game is frozen, and a veil that lifts.
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Looks.h"
#include "engine/render/UiModel.h"
#include "engine/services/Log.h"
#include "engine/services/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icon.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

namespace bs {
namespace {

// Lays out small interfaces in a world without a window and measures the triangles the draw list
// holds for them. The tests set up elements under one canvas, step frames where input or time
// matters, then build the list and pick parts out by colour, so a part is known by the colour it
// is drawn in. Later tests compare whole lists: one from a builder that keeps triangles between
// frames against one from a new builder, and one font face against another. The last checks
// fitScreen alone, with plain numbers.
struct Bounds {
  // Starts inside out, so that the first point sets both corners. With no points it stays that way
  // and passes checks such as min.x >= 440, so look at points first.
  glm::vec2 min{1e9f}, max{-1e9f};
  std::size_t points = 0;
};

class InterfaceLooks : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so the world and the HUD object already
  // exist. The types are registered before the first component is added.
  InterfaceLooks() {
    registerUiTypes(types);
    registerLookTypes(types);
    installScenes(world);
    installUi(world);
    // The same size as the screen passed to build(), so one unit of layout is one pixel and the
    // numbers in the tests can be read as screen positions.
    hud.add<Canvas>().setReferenceResolution(1280, 720);
  }
  // Static because it is called to construct the world member, before the fixture is complete.
  static WorldOptions options() {
    WorldOptions o;
    o.assetsDir = std::filesystem::path(BROADSIDE_TEST_FIXTURES) / "interface";
    return o;
  }
  // An element's object: a Rect `size` big centred at `center` of its parent's bottom-left.
  Object& box(const std::string& name, glm::vec2 center, glm::vec2 size, Object* parent = nullptr) {
    Object& o = world.createObject(name, parent ? parent : &hud);
    Rect& r = o.add<Rect>();
    r.setAnchors({0, 0}, {0, 0});
    r.setPosition(center);
    r.setSize(size.x, size.y);
    return o;
  }
  void frame() { world.frame(1.0 / 60); }
  const DrawList& build() { return builder.build(world, {1280, 720}, QualityPreset{}); }
  // Where the triangles of one colour lie.
  Bounds of(glm::vec4 colour) {
    Bounds b;
    // Builds a new list on each call, so a change made since the last frame is seen if the builder
    // reads it directly.
    for (const UiVertex& v : build().ui) {
      // Compares all four channels at once with a small tolerance. Two parts of the same colour
      // would be measured as one, so parts to be told apart need different colours.
      if (glm::length(v.color - colour) > 1e-4f) continue;
      b.min = glm::min(b.min, v.position);
      b.max = glm::max(b.max, v.position);
      ++b.points;
    }
    return b;
  }

  // Declared before the world, which is constructed with it, just as the world comes before the
  // HUD object it creates. Members are set up in this order and torn down in reverse.
  TypeRegistry types;
  World world{types, options()};
  Object& hud = world.createObject("HUD");
  // Has no font. Tests that draw text make their own builders with one.
  DrawListBuilder builder{nullptr};
};

TEST_F(InterfaceLooks, ARaisedButtonSinksOntoItsLipWithItsIconWhileHeld) {
  Object& b = box("Fire", {200, 200}, {100, 100});
  Image& face = b.add<Image>();
  face.setColor({1, 0, 0, 1});
  // Half the button's side, which turns the rounded square into a circle.
  face.setCorner(50);
  // The button spans y 150 to 250. Raised by 8, its face covers 158 to 250; held, it covers 150 to
  // 242.
  face.setDepth(8);
  b.add<Button>();
  // Centred on the button, 60 by 40, so the largest square that fits is 40 wide. At rest its top
  // would be at 220; the raised face, centred at 204, lifts it to 224.
  Object& mark = box("Icon", {50, 50}, {60, 40}, &b);
  mark.add<Icon>().setIcon("Square");
  frame();

  // The lip is the face's red times 0.55. The icon has no colour set and is looked for as white.
  const glm::vec4 red(1, 0, 0, 1), lip(0.55f, 0, 0, 1), white(1);
  const Bounds up = of(red), under = of(lip), icon = of(white);
  EXPECT_NEAR(up.max.y, 250, 0.01) << "free: the face is up on the lip";
  EXPECT_NEAR(up.min.y, 158, 0.01);
  EXPECT_NEAR(under.min.y, 150, 0.01) << "the lip shows below it";
  EXPECT_NEAR(up.min.x, 150, 0.01) << "round: a circle as wide as the button";
  EXPECT_NEAR(icon.max.x - icon.min.x, 40, 0.01) << "the icon: the square that fits";
  EXPECT_NEAR(icon.max.y, 224, 0.01) << "on the face, lifted with it";

  // The press only takes effect on the look once a frame has run.
  world.system<UiSystem>()->pointerDown(1, {200, 200});
  frame();
  // Held, the face is drawn at 0.75 of its colour, so searching for plain red would find nothing.
  const Bounds down = of({0.75f, 0, 0, 1}), sunk = of(white);  // darker while held
  EXPECT_NEAR(down.max.y, 242, 0.01) << "held: the face sinks by the depth";
  EXPECT_NEAR(down.min.y, 150, 0.01);
  // The icon's top goes from 224 to 216, the full depth of 8, just as the face does.
  EXPECT_NEAR(sunk.max.y - icon.max.y, -8, 0.01) << "and what lies on it with it";
  world.system<UiSystem>()->pointerUp(1, {200, 200});
  frame();
  EXPECT_NEAR(of(red).max.y, 250, 0.01) << "released: up again";
}

// A slider's knob stays inside its track at either end of its range, as does its fill.
TEST_F(InterfaceLooks, ASlidersKnobAndFillStayInsideItsTrack) {
  Slider& slider = box("Volume", {640, 360}, {400, 60}).add<Slider>();
  slider.setCorner(20);
  // The slider's own default colours, as the test sets none. If those defaults change, these must
  // follow.
  const glm::vec4 knob(1, 1, 1, 1), fill(0.86f, 0.56f, 0.12f, 1);
  // Both ends matter: there a knob centred on the exact value would stick out of the track by half
  // its width.
  for (const float value : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(value);
    slider.setValue(value);
    frame();
    for (const glm::vec4& part : {knob, fill}) {
      const Bounds b = of(part);
      // Guards the four checks below, which an empty Bounds would pass. It also means that the
      // fill must draw something even at 0.
      ASSERT_GT(b.points, 0u);
      // The track is 400 by 60 around (640, 360), which gives 440 to 840 across and 330 to 390 up.
      EXPECT_GE(b.min.x, 440 - 0.01f);
      EXPECT_LE(b.max.x, 840 + 0.01f);
      EXPECT_GE(b.min.y, 330 - 0.01f);
      EXPECT_LE(b.max.y, 390 + 0.01f);
    }
  }
}

TEST_F(InterfaceLooks, AReloadRingSweepsItsBandFromTheTop) {
  Image& ring = box("Gauge", {640, 360}, {200, 200}).add<Image>();
  ring.setColor({0, 1, 0, 1});
  ring.setCorner(100);
  // A band 20 wide inside a radius of 100 leaves a hole of radius 80.
  ring.setRing(20);
  ring.setFillMethod(FillMethod::Radial);
  ring.setFillOrigin(FillOrigin::Top);
  ring.setFillAmount(0.25f);
  frame();
  const DrawList& list = build();
  ASSERT_FALSE(list.ui.empty());
  float area = 0;
  for (std::size_t i = 0; i + 2 < list.ui.size(); i += 3) {
    const glm::vec2 a = list.ui[i].position, u = list.ui[i + 1].position - a,
                    v = list.ui[i + 2].position - a;
    area += std::abs(u.x * v.y - u.y * v.x) / 2;
    for (std::size_t k = i; k < i + 3; ++k) {
      // Measured from the ring's centre, so that length is the radius and the signs of x and y
      // tell the quarter.
      const glm::vec2 p = list.ui[k].position - glm::vec2(640, 360);
      EXPECT_GE(glm::length(p), 80 - 0.01f) << "inside the band";
      EXPECT_LE(glm::length(p), 100 + 0.01f);
      EXPECT_GE(p.x, -0.01f) << "a quarter turn clockwise from twelve o'clock";
      EXPECT_GE(p.y, -0.01f);
    }
  }
  // A quarter of pi * (10000 - 6400) is about 2827. The 30 allowed, about one percent, covers the
  // straight edges that stand in for the arcs.
  EXPECT_NEAR(area, 3.14159f * (100 * 100 - 80 * 80) / 4, 30);
}

TEST_F(InterfaceLooks, ALockShowsOnlyOnAButtonThatCannotBeUsed) {
  Object& tile = box("2", {300, 300}, {100, 100});
  Button& button = tile.add<Button>();
  // A child of the button: the lock has no state of its own and follows whether the button around
  // it can be used.
  Icon& lock = box("Lock", {80, 80}, {30, 30}, &tile).add<Icon>();
  lock.setIcon("Square");
  lock.setColor({1, 1, 0, 1});
  lock.setOnlyWhenDisabled(true);
  frame();
  EXPECT_EQ(of({1, 1, 0, 1}).points, 0u) << "an open stage shows no lock";
  button.setInteractable(false);
  // No frame has run since the button was disabled, so the builder must read its state while
  // building. Six points are the two triangles of the square.
  EXPECT_EQ(of({1, 1, 0, 1}).points, 6u);

  lock.setOnlyWhenDisabled(false);
  lock.setIcon("Missing");
  EXPECT_EQ(of({1, 1, 0, 1}).points, 0u) << "an icon that is not there draws nothing";
  // Together with the check above, this is the second build with the missing icon, which gives a
  // repeated warning the chance to show.
  build();
  std::size_t warnings = 0;
  for (const LogEntry& line : world.log().entries()) {
    // Adds 1 for each line that contains the text and 0 for the others.
    warnings += line.text.find("no icon \"Missing\"") != std::string::npos;
  }
  EXPECT_EQ(warnings, 1u) << "and says so once";
}

TEST_F(InterfaceLooks, AModelOnAShelfTurnsWhileTheGameIsFrozenAndShowsOnlyItsNearFaces) {
  UiModel& cube = box("Picture", {640, 360}, {200, 100}).add<UiModel>();
  cube.setModel("Cube");
  cube.setSpin(90);
  world.time().setTimeScale(0);
  frame();
  // A copy, because it is compared with a later build.
  const std::vector<UiVertex> first = build().ui;
  ASSERT_FALSE(first.empty());
  // Each face is two triangles, or 6 vertices, so three faces give at most 18. More would mean
  // that faces turned away are drawn too.
  EXPECT_LE(first.size(), 3u * 6) << "at most three faces of a cube face the eye";
  for (const UiVertex& v : first) {
    // The largest square in a 200 by 100 box is 100 wide, so 50 each way from the centre,
    // whichever way the cube is turned.
    EXPECT_LE(std::abs(v.position.x - 640), 50.01f) << "inside the square that fits";
    EXPECT_LE(std::abs(v.position.y - 360), 50.01f);
  }
  for (int i = 0; i < 20; ++i) frame();
  const std::vector<UiVertex> later = build().ui;
  ASSERT_FALSE(later.empty());
  EXPECT_NE(later.front().position, first.front().position) << "turning, frozen game or not";
}

TEST_F(InterfaceLooks, AVeilFadesAwayInRealTimeOnceShown) {
  Object& veil = box("Fade", {640, 360}, {1280, 720});
  // Hidden before the image is added, so that the fade cannot begin until the veil is shown
  // further down.
  veil.setActive(false);
  Image& image = veil.add<Image>();
  image.setColor({0, 0, 0, 1});
  Json fade = 0.5;
  types.find("Image")->field("fadeOut")->setValue(image, fade);
  world.time().setTimeScale(0);
  // A frame passes while the veil is hidden and must not use up any of the fade.
  frame();
  veil.setActive(true);
  // A builder may drop a fully faded veil or keep it with alpha 0; both count as gone here.
  const auto alpha = [&] {
    const DrawList& list = build();
    return list.ui.empty() ? 0.0f : list.ui.front().color.w;
  };
  EXPECT_NEAR(alpha(), 1.0f, 1e-4f);
  // 15 frames are 0.25 s of the 0.5 s fade, so half the alpha is left.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_NEAR(alpha(), 0.5f, 0.01f) << "half way through a frozen game's quarter second";
  // 45 frames in all, 0.75 s, well past the end: alpha has to stop at exactly 0 and not go below
  // it.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(alpha(), 0.0f) << "gone";
}

// The triangles that cover something, in order: the list less its slots' padding.
std::vector<UiVertex> shown(const DrawList& list) {
  std::vector<UiVertex> out;
  std::size_t padding = 0;
  for (std::size_t i = 0; i + 2 < list.ui.size(); i += 3) {
    // Compares exactly with the padding vertex, since padding is a copy of it and not a computed
    // value.
    const auto pad = [&](std::size_t k) {
      const UiVertex& v = list.ui[k];
      const UiVertex& p = DrawList::kUiPad;
      return v.position == p.position && v.uv == p.uv && v.color == p.color;
    };
    // Only a triangle whose three corners are all padding is dropped; one matching corner is not
    // enough.
    if (pad(i) && pad(i + 1) && pad(i + 2)) {
      padding += 3;
    } else {
      out.insert(out.end(), list.ui.begin() + static_cast<std::ptrdiff_t>(i),
                 list.ui.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  }
  // The list's own count of padding vertices must agree with what was skipped, which checks that
  // figure in each comparison too.
  EXPECT_EQ(padding, list.uiPadding);
  return out;
}

// The builder keeps each element's triangles from frame to frame, in slots with room to grow:
// after any change, what it shows must be what a builder drawing everything afresh shows.
TEST_F(InterfaceLooks, KeptTrianglesAreRedrawnWhenWhatTheyShowChanges) {
  const auto font = Font::loadDefault();
  if (!font) GTEST_SKIP() << "no font at " << Font::defaultPath();
  // Lives through the whole test, so that its slots carry over from one change to the next.
  DrawListBuilder kept(font.get());
  Object& panel = box("Panel", {640, 360}, {600, 400});
  panel.add<Image>().setColor({0.1f, 0.1f, 0.2f, 1});
  Text& score = box("Score", {300, 350}, {300, 50}, &panel).add<Text>();
  score.setText("SCORE 10");
  Object& bar = box("Health", {300, 300}, {400, 20}, &panel);
  Image& health = bar.add<Image>();
  health.setFillMethod(FillMethod::Horizontal);
  Object& fire = box("Fire", {300, 100}, {100, 100}, &panel);
  Image& face = fire.add<Image>();
  face.setCorner(50);
  face.setDepth(8);
  fire.add<Button>();
  Icon& mark = box("Icon", {50, 50}, {60, 60}, &fire).add<Icon>();
  mark.setIcon("Square");
  Object& other = box("Other", {1100, 600}, {100, 100});
  other.add<Image>().setColor({0, 1, 0, 1});
  frame();

  // The changes add up, so their order matters: "and back" and "and shorter" speak of the rows
  // before. The texts try a slot both ways: "SCORE 19" is as long as "SCORE 10", "SCORE 1250"
  // needs more room, and "SCORE 7" leaves some unused. Rows for input, for adding and for removing
  // run a frame; the others leave it to the builder to notice the change by itself.
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"nothing", [] {}},
      {"a label's text, as long as before", [&] { score.setText("SCORE 19"); }},
      {"a label's text, longer", [&] { score.setText("SCORE 1250"); }},
      {"a label's face", [&] { score.setFont("display"); }},
      {"and shorter", [&] { score.setText("SCORE 7"); }},
      {"a label's text written by data",
       [&] { types.find("Text")->field("text")->setValue(score, Json("SCORE 80")); }},
      {"a button's face raised higher", [&] { face.setDepth(16); }},
      {"a health bar draining", [&] { health.setFillAmount(0.4f); }},
      {"a colour",
       [&] {
         health.setColor({1, 0, 0, 1});
       }},
      {"an icon's picture", [&] { mark.setIcon("Missing"); }},
      {"and back", [&] { mark.setIcon("Square"); }},
      {"a button held",
       [&] {
         // The panel's bottom-left corner is at (640 - 300, 360 - 200) = (340, 160), so this is
         // the fire button's centre on the screen.
         world.system<UiSystem>()->pointerDown(1, {300 + 340, 100 + 160});
         frame();
       }},
      {"and let go",
       [&] {
         world.system<UiSystem>()->pointerUp(1, {300 + 340, 100 + 160});
         frame();
       }},
      {"a panel hidden", [&] { panel.setActive(false); }},
      {"and shown", [&] { panel.setActive(true); }},
      {"a label hidden", [&] { score.object().setActive(false); }},
      {"an element added while it is hidden",
       [&] {
         // Adds an element while a label drawn before it is hidden, so the label's return must not
         // disturb the newcomer.
         box("Added", {500, 300}, {40, 40}, &panel).add<Image>().setColor({1, 0, 1, 1});
         frame();
       }},
      {"and the label shown again", [&] { score.object().setActive(true); }},
      {"a rectangle moved",
       [&] {
         bar.get<Rect>()->setPosition({320, 280});
       }},
      {"the screen's size", [&] { world.system<UiSystem>()->setScreenSize(1600, 900); }},
      {"an element gone",
       [&] {
         // The frame after destroy() lets the removal take effect before the builders look. The
         // reference must not be used from here on.
         world.destroy(other);
         frame();
       }},
  };
  for (const auto& c : changes) {
    c.make();
    // The first row's build fills the kept list for the first time; from the second row on there
    // are older triangles that could be stale.
    const std::vector<UiVertex> ui = shown(kept.build(world, {1280, 720}, QualityPreset{}));
    DrawListBuilder afresh(font.get());
    // Built with no frame in between, so both builders see the same world and any difference comes
    // from what was kept.
    const std::vector<UiVertex> truth = shown(afresh.build(world, {1280, 720}, QualityPreset{}));
    // Asserted before the loop, which indexes both lists by the length of one.
    ASSERT_EQ(ui.size(), truth.size()) << c.change;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < ui.size(); ++i) {
      // Exact, with no tolerance: kept triangles must equal fresh ones bit for bit in value.
      // Counting the differences gives one failure per change instead of one per vertex.
      differ += ui[i].position != truth[i].position || ui[i].uv != truth[i].uv ||
                ui[i].color != truth[i].color;
    }
    EXPECT_EQ(differ, 0u) << c.change;
  }
}

// A title names the display face: its glyphs come from their own place in the atlas. Without a
// display face (its file missing) a title is drawn as any label is.
TEST_F(InterfaceLooks, TitlesDrawInTheDisplayFaceOrElseInTheBodyFace) {
  const auto both = Font::loadDefault();
  // A missing display file does not make the load fail; the font comes back with the body face
  // alone.
  const auto bodyOnly = Font::load(Font::defaultPath(), "/nonexistent/display.otf");
  if (!both || !bodyOnly) GTEST_SKIP() << "no font at " << Font::defaultPath();
  ASSERT_TRUE(both->hasDisplayFace()) << "no display face at " << Font::displayPath();
  EXPECT_FALSE(bodyOnly->hasDisplayFace());
  Text& title = box("Title", {640, 360}, {800, 100}).add<Text>();
  title.setText("BROADSIDE");
  title.setSize(80);
  frame();
  // Uses a new builder each time, so that no triangles are carried over from another face or font.
  const auto triangles = [&](const Font& font) {
    DrawListBuilder b(&font);
    return shown(b.build(world, {1280, 720}, QualityPreset{}));
  };
  // Taken before setFont, so this is the title in the body face.
  const std::vector<UiVertex> body = triangles(*both);
  title.setFont("display");
  const std::vector<UiVertex> display = triangles(*both);
  ASSERT_EQ(display.size(), body.size()) << "a glyph a letter, in either face";
  EXPECT_NE(display.front().uv, body.front().uv) << "the display face's own glyphs";
  // The title still asks for the display face here, but this font has none to give.
  const std::vector<UiVertex> fallback = triangles(*bodyOnly);
  ASSERT_EQ(fallback.size(), body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Only positions are compared, as the two lists come from fonts loaded separately.
    EXPECT_EQ(fallback[i].position, body[i].position) << "vertex " << i;
  }
}

// A picture laid out for one screen, drawn into an output of another shape: fitted whole and
// centred, with bars on the sides left over.
TEST(FitScreen, TheScreenFitsWholeAndCentredWithBarsOutside) {
  // Each box is x, y, width and height in output pixels. The scale is the smaller of the two
  // ratios: 2400 x 1080 into 1280 x 720 takes 1280 / 2400 = 0.533, so it is 576 high with (720 -
  // 576) / 2 = 72 left above and below. The tablet takes 720 / 768 = 0.9375, so it is 960 wide
  // with 160 on either side. An empty output still gives a box of 1 by 1, never of size zero.
  const struct {
    glm::vec2 screen;
    glm::ivec2 output;
    glm::ivec4 box;
  } cases[] = {
      {{1280, 720}, {1280, 720}, {0, 0, 1280, 720}},    // the output's own
      {{2560, 1440}, {1280, 720}, {0, 0, 1280, 720}},   // its shape, larger
      {{2400, 1080}, {1280, 720}, {0, 72, 1280, 576}},  // a wide phone: bars above and below
      {{1024, 768}, {1280, 720}, {160, 0, 960, 720}},   // a tablet: bars left and right
      {{1281, 720}, {1280, 720}, {0, 0, 1280, 720}},    // within a pixel: no bar of a pixel
      {{0, 0}, {1280, 720}, {0, 0, 1280, 720}},         // no screen: the whole output
      {{2400, 1080}, {0, 0}, {0, 0, 1, 1}},             // no output
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.screen.x << "x" << c.screen.y << " in " << c.output.x << "x" << c.output.y);
    EXPECT_EQ(fitScreen(c.screen, c.output), c.box);
  }
}

}  // namespace
}  // namespace bs
