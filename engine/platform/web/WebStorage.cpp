/*
 * Mounts a folder on IndexedDB and copies it there on request, with the state kept in a JavaScript
 * object on Module. open() stores the callback and starts the mount and the first read, and
 * bs_storage_opened later hands over the outcome. sync() does nothing until that outcome is a
 * success, and runs one copy at a time.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

namespace {

std::function<void(bool, std::string)>& readyCallback() {
  static std::function<void(bool, std::string)> callback;
  return callback;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bs_storage_opened(int ok, const char* why) {
  // Emptied before the call, so one open reports once and the callback may itself call open().
  auto callback = std::exchange(readyCallback(), nullptr);
  if (callback) callback(ok != 0, why ? why : "");
}

// clang-format off
EM_JS(void, bs_storage_open, (const char* directory), {
  const path = UTF8ToString(directory);
  const storage = {path: path, ok: false, inFlight: false, again: false, done: 0};
  Module.broadsideStorage = storage;
  // Always from the event loop, never within open() (IDBFS answers some failures at once).
  const finish = function(error) {
    setTimeout(function() {
      storage.ok = !error;
      const why = error ? String(error && error.message || error) : "";
      const text = allocateUTF8(why);
      // The text only has to live through this call, as the C++ side copies it into a std::string.
      _bs_storage_opened(error ? 0 : 1, text);
      _free(text);
    });
  };
  try {
    FS.mkdirTree(path);
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    finish(e);
    return;
  }
  FS.syncfs(true, function(error) {
    if (error) {
      // Whatever was mounted stays an ordinary folder in memory.
      try { FS.unmount(path); } catch (e) {}
      try { FS.mkdirTree(path); } catch (e) {}
    }
    finish(error);
  });
});

EM_JS(void, bs_storage_sync, (), {
  const storage = Module.broadsideStorage;
  if (!storage || !storage.ok) return;
  if (storage.inFlight) {
    // One flag stands for any number of requests: three calls during a copy lead to one more copy,
    // which takes in all their writes.
    storage.again = true;
    return;
  }
  storage.inFlight = true;
  FS.syncfs(false, function(error) {
    storage.inFlight = false;
    if (error) {
      console.error('Broadside: the settings could not be saved in the browser: ' + error);
    } else {
      ++storage.done;
    }
    // Checked after a failure too, so a waiting request still gets its own try.
    if (storage.again) {
      storage.again = false;
      _bs_storage_sync_again();
    }
  });
});

EM_JS(double, bs_storage_syncs, (), {
  const storage = Module.broadsideStorage;
  return storage ? storage.done : 0;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void bs_storage_sync_again() { bs_storage_sync(); }

namespace bs {

void WebStorage::open(std::string directory, std::function<void(bool ok, std::string why)> ready) {
  readyCallback() = std::move(ready);
  bs_storage_open(directory.c_str());
}

void WebStorage::sync() { bs_storage_sync(); }

std::uint64_t WebStorage::syncsDone() { return static_cast<std::uint64_t>(bs_storage_syncs()); }

}  // namespace bs
