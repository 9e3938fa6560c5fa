#pragma once

#include <iosfwd>
#include <memory>

#include "engine/core/World.h"
#include "engine/services/Log.h"

namespace bs {

// How a front end labels a log line: "error", "warning", "console" or "log".
const char* channelName(const LogEntry& entry);

// Makes a world the way every front end (the headless runner, the desktop game, the web page)
// runs one: the scene manager over `options.assetsDir` with its build list read, then the
// engine's systems. With `echo`, every log line is also written there as it comes, as
// "channel: text". Throws LoadError for a bad build list.
std::unique_ptr<World> makeWorld(const TypeRegistry& types, const WorldOptions& options,
                                 std::ostream* echo = nullptr);

}  // namespace bs
