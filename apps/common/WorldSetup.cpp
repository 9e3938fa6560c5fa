/*
 * Builds a world in a fixed order: log echo, build list, engine systems.
 */
#include "apps/common/WorldSetup.h"

#include <ostream>

#include "engine/Engine.h"
#include "engine/data/SceneManager.h"
#include "engine/services/Log.h"

namespace bs {

const char* channelName(const LogEntry& entry) {
  // Level outranks channel: an error on the console channel is labelled "error".
  if (entry.level == LogLevel::Error) return "error";
  if (entry.level == LogLevel::Warning) return "warning";
  return entry.channel == LogChannel::Console ? "console" : "log";
}

std::unique_ptr<World> makeWorld(const TypeRegistry& types, const WorldOptions& options,
                                 std::ostream* echo) {
  auto world = std::make_unique<World>(types, options);
  // Set before the steps below so that anything they log is echoed; the lambda keeps the raw
  // pointer, so the stream must outlive the world's logging.
  if (echo) {
    world->log().setEcho(
        [echo](const LogEntry& e) { *echo << channelName(e) << ": " << e.text << '\n'; });
  }
  installScenes(*world).readBuildList();
  installEngineSystems(*world);
  return world;
}

}  // namespace bs
