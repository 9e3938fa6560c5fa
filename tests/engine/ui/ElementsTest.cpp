/*
 * Checks how the image, slider, canvas, text and other interface components limit and report their
 * values. The first tests drive bare components through their setters. The later ones load scene
 * data through the UiTest fixture, then read the results through the reflected fields that dumps
 * use, through typed getters, and from the world's log.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/Log.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs::test {
namespace {

// Out-of-range amounts land on the nearer end, infinities included: 1.5 reads 1 and -0.5 reads 0.
// NaN has no nearer end and must read 0, since a plain comparison-based clamp could let it
// through.
TEST(ImageTest, FillAmountSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float set, read;
  } cases[] = {{0.25f, 0.25f}, {0, 0},   {1, 1},    {-0.5f, 0},
               {1.5f, 1},      {inf, 1}, {-inf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Image image;
    image.setFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.read);
  }
}

TEST(SliderTest, ValueStaysWithinTheLimits) {
  using Step = void (*)(Slider&);
  // Each row lists setter calls to run in order, then the limits and value they must leave. For
  // example, range 0 to 100, value 20, then a bottom of 50 gives 50, 100 and a value lifted to 50.
  // When the limits cross, the one set last wins and the other moves to meet it.
  const struct {
    const char* what;
    std::vector<Step> steps;
    float min, max, value;
  } cases[] = {
      {"above the top", {[](Slider& s) { s.setValue(5); }}, 0, 1, 1},
      {"below the bottom", {[](Slider& s) { s.setValue(-5); }}, 0, 1, 0},
      {"not a number", {[](Slider& s) { s.setValue(std::nanf("")); }}, 0, 1, 0},
      {"raising the bottom lifts the value",
       {[](Slider& s) { s.setRange(0, 100); }, [](Slider& s) { s.setValue(20); },
        [](Slider& s) { s.setMinValue(50); }},
       50,
       100,
       50},
      {"lowering the top drops the value",
       {[](Slider& s) { s.setRange(0, 100); }, [](Slider& s) { s.setValue(80); },
        [](Slider& s) { s.setMaxValue(30); }},
       0,
       30,
       30},
      {"a bottom above the top drags the top along",
       {[](Slider& s) { s.setRange(0, 10); }, [](Slider& s) { s.setMinValue(20); }},
       20,
       20,
       20},
      {"a top below the bottom drags the bottom along",
       {[](Slider& s) { s.setRange(5, 10); }, [](Slider& s) { s.setMaxValue(2); }},
       2,
       2,
       2},
      {"a reversed range closes up", {[](Slider& s) { s.setRange(8, 3); }}, 8, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh slider for each row keeps rows independent; the first three set no range and so also
    // pin the default limits of 0 and 1.
    Slider slider;
    for (Step step : c.steps) step(slider);
    EXPECT_EQ(slider.minValue(), c.min);
    EXPECT_EQ(slider.maxValue(), c.max);
    EXPECT_EQ(slider.value(), c.value);
  }
}

TEST(SliderTest, NormalizedValueIsThePlaceInTheRange) {
  Slider slider;
  slider.setRange(10, 20);
  slider.setValue(12.5f);
  // (12.5 - 10) / (20 - 10) = 0.25.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
  // A range of no width would divide zero by zero, so the place in it is defined as 0.
  slider.setRange(4, 4);
  EXPECT_EQ(slider.normalizedValue(), 0);
}

// What the scene data sets goes through no setter: the components bring it into range when
// they are created, and dumps show what the game then sees.
TEST_F(UiTest, DataIsBroughtIntoRangeAndDumpsShowState) {
  load(R"({"objects": [{"name": "HUD", "components": {"Canvas": {}}, "children": [
      {"name": "Score", "components": {
          "Rect": {"width": -30, "height": 40},
          "Text": {"text": "Score 120", "color": [1, 0.5, 0], "alignment": "right"}}},
      {"name": "Armour", "components": {
          "Rect": {}, "Image": {"fillAmount": 3, "fillMethod": "radial", "fillOrigin": "top"}}},
      {"name": "Volume", "components": {
          "Rect": {}, "Slider": {"minValue": 0, "maxValue": 10, "value": 40}}},
      {"name": "Fire", "components": {"Rect": {}, "Button": {"interactable": false}}},
      {"name": "Pad", "components": {"Rect": {}, "TouchPad": {}}}]}]})");

  // Reads a field the way a dump does, by type and field name. The checks are EXPECT because
  // ASSERT cannot be used in a lambda that returns a value; a missing component or field therefore
  // yields an empty Json, and the test carries on without following a null pointer.
  auto dumped = [&](const std::string& path, const std::string& type, const std::string& field) {
    const Component* c = find(path).getByTypeName(type);
    EXPECT_NE(c, nullptr) << path;
    const FieldInfo* f = c ? c->type()->field(field) : nullptr;
    EXPECT_NE(f, nullptr) << type << "." << field;
    return f ? f->get(*c) : Json();
  };
  EXPECT_EQ(dumped("HUD/Score", "Text", "text"), "Score 120");
  // Three numbers in the data make an opaque colour: alpha is filled in as 1.
  EXPECT_EQ(dumped("HUD/Score", "Text", "color"), Json::parse("[1, 0.5, 0, 1]"));
  EXPECT_EQ(dumped("HUD/Score", "Rect", "width"), -30);
  EXPECT_EQ(dumped("HUD/Score", "Rect", "height"), 40);
  // The width keeps the -30 it was given, but the rectangle on screen is cut to zero width.
  EXPECT_EQ(dumped("HUD/Score", "Rect", "screenRect").at(2), 0);
  EXPECT_EQ(dumped("HUD/Armour", "Image", "fillAmount"), 1);
  EXPECT_EQ(dumped("HUD/Volume", "Slider", "value"), 10);
  EXPECT_EQ(dumped("HUD/Fire", "Button", "interactable"), false);
  EXPECT_EQ(dumped("HUD/Pad", "TouchPad", "vector"), Json::parse("[0, 0]"));
  // The canvas names no reference, so the default 1920x1080 applies; on the fixture's 1280x720
  // screen that is 1280 / 1920 = 2/3.
  EXPECT_NEAR(dumped("HUD", "Canvas", "scale").get<double>(), 2.0 / 3.0, 1e-6);

  Text& score = *find("HUD/Score").get<Text>();
  EXPECT_EQ(score.alignment(), TextAlign::Right);
  EXPECT_TRUE((score.color() == Color{1, 0.5f, 0, 1}));
  const Image& armour = *find("HUD/Armour").get<Image>();
  EXPECT_EQ(armour.fillMethod(), FillMethod::Radial);
  EXPECT_EQ(armour.fillOrigin(), FillOrigin::Top);
}

// A misspelt name in the data must not stop the load: the field takes its default, and one warning
// quotes the bad word so that it can be found.
TEST_F(UiTest, UnknownNamesInDataAreWarnedAboutAndReadAsDefaults) {
  load(R"({"objects": [{"name": "HUD", "components": {"Canvas": {}}, "children": [
      {"name": "Gauge", "components": {"Image": {"fillMethod": "spiral"}}},
      {"name": "Label", "components": {"Text": {"alignment": "justified"}}}]}]})");
  EXPECT_EQ(find("HUD/Gauge").get<Image>()->fillMethod(), FillMethod::None);
  EXPECT_EQ(find("HUD/Label").get<Text>()->alignment(), TextAlign::Center);
  std::vector<std::string> warnings;
  for (const LogEntry& e : world.log().entries()) {
    if (e.level == LogLevel::Warning) warnings.push_back(e.text);
  }
  // Must be an ASSERT, as the lines below index both entries. Their order follows the data, Gauge
  // before Label.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("HUD/Gauge"), std::string::npos);
  EXPECT_NE(warnings[0].find("spiral"), std::string::npos);
  EXPECT_NE(warnings[1].find("justified"), std::string::npos);
}

}  // namespace
}  // namespace bs::test
