// Everything that can hurt the vessel or be shot shows above the sea whenever it is within the
// vessel's reach: every shipped stage is played through (the vessel left at rest and kept
// afloat) and, every frame, each such thing's looks (its own Shape and its
// children's, models by their meshes' bounds) must rise clear of the waves' crests, or the thing
// must lay its boil of foam on the water over it, while its trigger volume reaches above the keel
// of a vessel at rest. The same play, seen by the camera on a phone's screen, shows that nothing
// hangs behind the HUD's corner controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "apps/common/ShippedTypes.h"
#include "apps/sim/GameRunnerHooks.h"
#include "apps/sim/Runner.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/render/DrawList.h"
#include "engine/render/Looks.h"
#include "engine/render/Models.h"
#include "engine/services/Quality.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/kinds/Kinds.h"

namespace bs {
namespace {

// Every kind of thing on the water but the sea itself: what can hurt the vessel, what a
// cannonball settles, the pickups and the witch's cube.
bool isThreat(const Object& o) {
  const game::Kind* kind = game::findKind(o.tag());
  return kind && kind != &game::kind("zemin");
}

// The highest point of a volume's world box; -infinity when it has no enabled 3D volume.
float volumeTop(const Object& o) {
  float top = -std::numeric_limits<float>::infinity();
  for (const auto& c : o.components()) {
    if (const auto* box = c->as<BoxVolume>(); box && box->enabled()) {
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                               (i & 4) ? 0.5f : -0.5f);
        top = std::max(top, o.transformPoint(box->center + corner * box->size).y);
      }
    } else if (const auto* ball = c->as<SphereVolume>(); ball && ball->enabled()) {
      const glm::vec3 s = o.lossyScale();
      top =
          std::max(top, o.transformPoint(ball->center).y +
                            ball->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}));
    }
  }
  return top;
}

// A look's own bounds before its size: the unit primitive's, or its model's mesh's.
struct Bounds {
  glm::vec3 min{-0.5f}, max{0.5f};
};

class Looks {
 public:
  explicit Looks(const std::filesystem::path& assets) : models_(ModelLibrary::shared(assets)) {}

  // Whether a look of `o` or its children lays foam on the water over it: it has a shadow and
  // travels under the surface, no deeper than the renderer marks.
  static bool marked(const Object& o, float level) {
    if (!o.activeSelf()) return false;
    if (const Shape* shape = o.get<Shape>(); shape && shape->shadow() > 0) {
      const float height = o.position().y - level;
      if (height < 0 && height >= -DrawListBuilder::kWaterMarkDepth) return true;
    }
    return std::any_of(o.children().begin(), o.children().end(),
                       [&](const auto& child) { return marked(*child, level); });
  }

  // Calls f(corner) for the eight corners of every drawn look of `o` and its active children,
  // in the world.
  template <class F>
  void corners(const Object& o, F&& f) {
    if (!o.activeSelf()) return;
    if (const Shape* shape = o.get<Shape>(); shape && shape->color().a > 0 && !shape->fades()) {
      const Bounds b = boundsOf(*shape);
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z);
        f(o.transformPoint(corner * shape->size()));
      }
    }
    for (const auto& child : o.children()) corners(*child, f);
  }

  // The highest point of the looks of `o` and its active children, in the world, the bob taken
  // at its lowest.
  float top(const Object& o) {
    float top = -std::numeric_limits<float>::infinity();
    if (!o.activeSelf()) return top;
    if (const Shape* shape = o.get<Shape>(); shape && shape->color().a > 0 && !shape->fades()) {
      const Bounds b = boundsOf(*shape);
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z);
        top = std::max(top, o.transformPoint(corner * shape->size()).y - shape->bob());
      }
    }
    for (const auto& child : o.children()) top = std::max(top, this->top(*child));
    return top;
  }

 private:
  Bounds boundsOf(const Shape& shape) {
    if (shape.model().empty()) return {};
    const auto [at, fresh] = bounds_.try_emplace(shape.model());
    if (!fresh) return at->second;
    const int index = models_->find(shape.model());
    if (index < 0) return at->second;
    const MeshData& mesh = models_->models()[static_cast<std::size_t>(index)].mesh;
    Bounds b{glm::vec3(std::numeric_limits<float>::max()),
             glm::vec3(-std::numeric_limits<float>::max())};
    for (std::size_t v = 0; v + 2 < mesh.vertices.size(); v += kVertexFloats) {
      const glm::vec3 p(mesh.vertices[v], mesh.vertices[v + 1], mesh.vertices[v + 2]);
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
    return at->second = b;
  }

  std::shared_ptr<const ModelLibrary> models_;
  std::map<std::string, Bounds, std::less<>> bounds_;
};

// The worst a kind of thing showed while within reach and unmarked: how far its looks rose over
// the crests.
struct Worst {
  float clearance = std::numeric_limits<float>::infinity();
  double at = 0;
  float y = 0;
};

// The longest a thing's looks hid a good share of a HUD control's box on the screen, and where
// it was then (from the vessel).
struct Cover {
  double seconds = 0;
  double at = 0;
  glm::vec3 where{0.0f};
};

// A thing passing out of sight behind a control hides it for a moment; one that hangs there
// hides it for longer than this.
constexpr float kCoveredShare = 0.25f;
constexpr double kPassingSeconds = 2.0;

// The HUD's controls in the screen's corners and at its top, which nothing the player must
// watch may hide behind: the score, the pause button and the fire button.
constexpr const char* kHudCorners[] = {"MenuScoreText", "Pause_Button", "Shot_Button"};

// How far above the waves' crests a thing's looks must rise to be seen.
constexpr float kClearance = 0.25f;

struct Watched {
  std::map<std::string, Worst> worst;   // by kind of thing
  std::map<std::string, Cover> covers;  // by kind of thing and HUD control
};

Watched playWatching(const std::string& scene, double seconds) {
  TypeRegistry types;
  registerShippedTypes(types);
  game::resetGameStatics();
  RunnerHooks hooks = gameRunnerHooks();
  Looks looks(BROADSIDE_ASSETS_DIR);
  Watched watched;
  std::map<std::string, Worst>& worst = watched.worst;
  DrawListBuilder view(nullptr);
  std::map<std::pair<const Object*, const char*>, double> coveringSince;
  hooks.afterFrame = [&](World& world) {
    const Sea* sea = world.findFirst<Sea>();
    Object* vessel = world.findByTag("Character");
    if (!sea || !vessel || world.time().timeScale() == 0) return;
    const float level = sea->object().position().y + sea->surface();
    const float crest = level + sea->waveHeight() / 2;
    // The keel of a vessel at rest: the lowest a thing must reach to meet it.
    const BoxVolume* hull = vessel->get<BoxVolume>();
    if (!hull) return;
    const float keel = vessel->position().y + hull->center.y - hull->size.y / 2;
    world.visit([&](Object& o) {
      if (!o.activeInScene() || !isThreat(o) || volumeTop(o) < keel) return false;
      Worst& w = worst[o.name() + " (" + o.tag() + ")"];
      if (Looks::marked(o, level)) return false;
      const float clearance = looks.top(o) - crest;
      if (clearance < w.clearance) w = {clearance, world.time().time(), o.position().y};
      return false;
    });

    // Where each thing's looks lie on the screen, against the HUD's controls.
    const glm::vec2 screen = world.system<UiSystem>()->screenSize();
    const DrawList& list = view.build(world, screen, QualityPreset{});
    const glm::mat4 viewProjection = list.projection * list.view;
    std::vector<std::pair<const char*, ScreenRect>> hud;
    for (const char* name : kHudCorners) {
      if (const Object* control = world.findByName(name))
        hud.emplace_back(name, placementOf(*control).pixels());
    }
    world.visit([&](Object& o) {
      if (!o.activeInScene() || !isThreat(o)) return false;
      ScreenRect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
      bool inFront = true;
      looks.corners(o, [&](glm::vec3 corner) {
        const glm::vec4 clip = viewProjection * glm::vec4(corner, 1);
        if (clip.w <= 1e-3f) {
          inFront = false;
          return;
        }
        const glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
        box.min = glm::min(box.min, at);
        box.max = glm::max(box.max, at);
      });
      for (const auto& [name, r] : hud) {
        const glm::vec2 overlap = glm::min(box.max, r.max) - glm::max(box.min, r.min);
        const bool covers = inFront && overlap.x > 0 && overlap.y > 0 &&
                            overlap.x * overlap.y >= kCoveredShare * r.width() * r.height();
        const auto key = std::make_pair(&o, name);
        if (!covers) {
          coveringSince.erase(key);
          continue;
        }
        const double now = world.time().time();
        const double since = coveringSince.try_emplace(key, now).first->second;
        Cover& c = watched.covers[o.tag() + " over " + name];
        if (now - since > c.seconds) c = {now - since, now, o.position() - vessel->position()};
      }
      return false;
    });
  };
  RunnerOptions options;
  options.assetsDir = BROADSIDE_ASSETS_DIR;
  options.settingsDir =
      std::filesystem::temp_directory_path() / ("broadside-threats-" + std::to_string(::getpid()));
  options.seed = 4;
  options.echoLog = false;
  options.screenSize = glm::vec2(2400, 1080);  // a phone held sideways
  std::ostringstream out, err;
  Runner runner(types, hooks, options, out, err);
  Json steps = Json::parse(R"([{"frames": 1}, {"click": "Return_Button"},
      {"set": {"object": "Kit/Vessel", "type": "CharacterControl_Script", "field": "Heart",
               "value": 1e6}}])");
  steps.insert(steps.begin(), Json{{"load", scene}});
  steps.push_back(Json{{"seconds", seconds}});
  EXPECT_EQ(runner.runScenario(Json{{"dt", 1.0 / 60}, {"steps", steps}}), 0) << err.str();
  std::filesystem::remove_all(options.settingsDir);
  game::resetGameStatics();
  return watched;
}

struct Stage {
  const char* scene;
  double seconds;
  std::size_t kinds;  // kinds of thing met at least
};
constexpr Stage kStages[] = {
    {"2", 80, 8}, {"3", 112, 10}, {"4", 90, 10}, {"5", 110, 6}, {"6", 100, 7},
};

// Each stage played once, for both tests below.
const Watched& watched(const Stage& stage) {
  static std::map<std::string, Watched> played;
  const auto it = played.find(stage.scene);
  if (it != played.end()) return it->second;
  return played[stage.scene] = playWatching(stage.scene, stage.seconds);
}

TEST(ThreatVisibility, EveryThingThatHurtsOrCanBeShotShowsAboveTheSea) {
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(std::string("stage scene ") + stage.scene);
    const std::map<std::string, Worst>& worst = watched(stage).worst;
    EXPECT_GE(worst.size(), stage.kinds) << "the stage's threats were met";
    for (const auto& [kind, w] : worst) {
      EXPECT_GE(w.clearance, kClearance)
          << kind << " is within reach, unmarked, and its looks rise only " << w.clearance
          << " over the crests (at " << w.at << " s, y " << w.y << ")";
    }
  }
}

// Nothing on the water or in the sky hangs behind the score, the pause button or the fire
// button: on a phone's screen, no thing's looks hide a quarter of one of them for longer than it
// takes to pass out of sight.
TEST(ThreatVisibility, NothingHangsBehindTheHudsCorners) {
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(std::string("stage scene ") + stage.scene);
    for (const auto& [what, c] : watched(stage).covers) {
      EXPECT_LE(c.seconds, kPassingSeconds)
          << what << " for " << c.seconds << " s, until " << c.at << " s, at " << c.where.x << ", "
          << c.where.y << ", " << c.where.z << " from the vessel";
    }
  }
}

}  // namespace
}  // namespace bs
