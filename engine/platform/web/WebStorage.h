#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bs {

// A folder of the page's file system kept in the browser's IndexedDB (Emscripten's IDBFS), for
// the stored settings. Writes land in memory; sync() copies them to IndexedDB, which survives a
// reload and a browser restart. One storage per page.
class WebStorage {
 public:
  // Mounts `directory` and reads what IndexedDB holds into it, then calls `ready` with true, or
  // with false and why when no store could be opened (a private window, storage turned off):
  // the folder then lives in memory only. `ready` runs later, from the browser's event loop.
  static void open(std::string directory, std::function<void(bool ok, std::string why)> ready);
  // Copies the folder to IndexedDB (at once, or as soon as the sync in flight is done). Nothing
  // happens when open() failed.
  static void sync();
  // Syncs completed, for tests and the log.
  static std::uint64_t syncsDone();
};

}  // namespace bs
