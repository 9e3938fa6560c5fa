#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bs {

// A folder of the page's file system kept in the browser's IndexedDB (Emscripten's IDBFS), for
// the stored settings. Writes land in memory; sync() copies them to IndexedDB, which survives a
// reload and a browser restart. One storage per page.
//
// IndexedDB is written a few tenths of a second after a sync starts, and a tab closed meanwhile
// loses the sync. So the small settings file is also kept at once, synchronously, in the page's
// localStorage (keep()): a write-ahead copy, numbered. A sync that began once the copy was in
// place removes it when IndexedDB has the file; a copy still there at the next start is newer
// than what IndexedDB holds, and open() puts it back in the folder before anything reads it.
class WebStorage {
 public:
  // Mounts `directory` and reads what IndexedDB holds into it, then calls `ready` with true, or
  // with false and why when no store could be opened (a private window, storage turned off):
  // the folder then lives in memory only. `ready` runs later, from the browser's event loop.
  static void open(std::string directory, std::function<void(bool ok, std::string why)> ready);
  // Copies the folder to IndexedDB (at once, or as soon as the sync in flight is done). Nothing
  // happens when open() failed.
  static void sync();
  // Keeps `file` of the folder (the settings, a few hundred bytes) as the write-ahead copy at
  // once, then syncs. What the game stored is kept by the time this returns, whenever the tab is
  // closed. Nothing happens when open() failed.
  static void keep(const std::string& file);
  // Syncs completed, for tests and the log.
  static std::uint64_t syncsDone();
  // The number of the write-ahead copy in localStorage, 0 when there is none: for tests.
  static std::uint64_t writeAheadCopy();
};

}  // namespace bs
