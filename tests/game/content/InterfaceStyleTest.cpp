// The menus in one style: every button of the shipped scenes and templates takes its outline
// (corner and lip) from the styles file, every slider its track, and every title its face, so that
// no button comes out flat or square, and no title in the body face, because its data went its own
// way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Assets.h"

namespace {
using namespace bs;
namespace fs = std::filesystem;

const ComponentDesc* component(const ObjectDesc& o, const std::string& type) {
  for (const ComponentDesc& c : o.components)
    if (c.type->name() == type) return &c;
  return nullptr;
}
Json field(const ComponentDesc& c, const std::string& name) {
  for (const FieldValue& v : c.values)
    if (v.field->name == name) return v.value;
  return nullptr;
}

template <class F>
void walk(const ObjectDesc& o, const std::string& path, F&& f) {
  f(o, path);
  for (const ObjectDesc& child : o.children) walk(child, path + "/" + child.name, f);
}

TEST(InterfaceStyle, EveryButtonAndTitleLooksAsItsStyleSays) {
  TypeRegistry types;
  registerShippedTypes(types);
  AssetLibrary lib(types, BROADSIDE_ASSETS_DIR);
  std::set<std::pair<Json, Json>> outlines;  // corner and depth of each button style
  for (const char* style : {"button", "round"}) {
    const Json* s = lib.style(style);
    ASSERT_TRUE(s && s->contains("Image")) << style;
    outlines.insert(std::make_pair((*s)["Image"]["corner"], (*s)["Image"]["depth"]));
  }
  const Json* slider = lib.style("slider");
  ASSERT_TRUE(slider);
  const Json sliderCorner = (*slider)["Slider"]["corner"];
  const Json* title = lib.style("title");
  ASSERT_TRUE(title);
  const Json titleFace = (*title)["Text"]["font"];

  // The titles of the screens, by their files and paths.
  const std::set<std::string> titles = {
      "TQD_MainMenu:Menu/Title",
      "TQD_MainMenu:Menu/Cover/Title",
      "TQD_MainMenu:Menu/Story/Line_1",
      "TQD_PanelStages:Panel/Title",
      "TQD_Finish:Finale/Title",
      "Cannon_Shop:Cannon_Shop/Shop/Title",
      "Game_Over_Panel:Game_Over_Panel/Title",
      "Stage_Completed_Panel:Stage_Completed_Panel/Title",
      "Options_Panel:Options_Panel/Title",
      "Stage_HUD:Stage_HUD/Cover_Panel/StageTitle",
  };
  std::set<std::string> titlesSeen;
  int buttons = 0, sliders = 0;
  const auto check = [&](const std::string& file, const ObjectDesc& root) {
    walk(root, root.name.empty() ? file : root.name,
         [&](const ObjectDesc& o, const std::string& path) {
           const std::string where = file + ":" + path;
           const ComponentDesc* image = component(o, "Image");
           // A button drawn as a face (not a whole-screen cover to tap away).
           if (component(o, "Button") && image && o.name != "Cover") {
             ++buttons;
             EXPECT_TRUE(
                 outlines.count(std::make_pair(field(*image, "corner"), field(*image, "depth"))))
                 << where << " is a button drawn in no button style";
           }
           // A slider that a drag sets (not a gauge).
           if (const ComponentDesc* s = component(o, "Slider");
               s && field(*s, "interactable") != false) {
             ++sliders;
             EXPECT_EQ(field(*s, "corner"), sliderCorner)
                 << where << " is a slider in no slider style";
           }
           if (titles.count(where)) {
             titlesSeen.insert(where);
             const ComponentDesc* text = component(o, "Text");
             ASSERT_TRUE(text) << where;
             EXPECT_EQ(field(*text, "font"), titleFace) << where << " is a title in the body face";
           }
         });
  };
  for (const auto& entry : fs::directory_iterator(fs::path(BROADSIDE_ASSETS_DIR) / "templates")) {
    const std::string name = entry.path().stem().string();
    check(name, lib.getTemplate(name)->root());
  }
  for (const auto& entry : fs::directory_iterator(fs::path(BROADSIDE_ASSETS_DIR) / "scenes")) {
    const std::string name = entry.path().stem().string();
    if (name == "build") continue;
    for (const ObjectDesc& root : lib.loadScene(name)->roots) check(name, root);
  }
  EXPECT_GT(buttons, 50);
  EXPECT_GE(sliders, 1);
  EXPECT_EQ(titlesSeen, titles) << "every title was found where it is looked for";
}

}  // namespace
