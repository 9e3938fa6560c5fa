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
  const storage = {path: path, ok: false, inFlight: false, again: false, done: 0,
                   key: 'broadside:' + path, kept: 0, warned: false};
  Module.broadsideStorage = storage;
  // Always from the event loop, never within open() (IDBFS answers some failures at once).
  const finish = function(error) {
    setTimeout(function() {
      storage.ok = !error;
      // Settings put back from the copy reach IndexedDB too.
      if (storage.ok && storage.kept > 0) _bs_storage_sync_again();
      const why = error ? String(error && error.message || error) : "";
      const text = allocateUTF8(why);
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
    } else {
      // A write-ahead copy left from the last visit is newer than what IndexedDB holds: the tab
      // closed before its sync was done. It goes back in place, and to IndexedDB with the next
      // sync, before the game reads the folder.
      try {
        const copy = JSON.parse(localStorage.getItem(storage.key) || 'null');
        if (copy && typeof copy.name === 'string' && typeof copy.text === 'string' &&
            copy.name.indexOf('/') < 0 && copy.name !== '' && copy.name[0] !== '.') {
          FS.writeFile(path + '/' + copy.name, copy.text);
          storage.kept = copy.seq;
        }
      } catch (e) {
        console.warn('Broadside: the settings kept ahead in the browser could not be read: ' + e);
      }
    }
    finish(error);
  });
});

// The write-ahead copy of a file of the folder, numbered one past the copy it replaces.
EM_JS(void, bs_storage_keep, (const char* file), {
  const storage = Module.broadsideStorage;
  if (!storage || !storage.ok) return;
  const name = UTF8ToString(file);
  try {
    const text = FS.readFile(storage.path + '/' + name, {encoding: 'utf8'});
    storage.kept += 1;
    localStorage.setItem(storage.key,
                         JSON.stringify({seq: storage.kept, name: name, text: text}));
  } catch (e) {
    // A stale copy must not stand in for newer settings at the next start: none is better.
    try { localStorage.removeItem(storage.key); } catch (ignored) {}
    storage.kept = 0;
    if (!storage.warned) {
      storage.warned = true;
      console.warn('Broadside: the settings cannot be kept ahead in the browser (' + e +
                   '); they are saved a moment later instead');
    }
  }
});

EM_JS(void, bs_storage_sync, (), {
  const storage = Module.broadsideStorage;
  if (!storage || !storage.ok) return;
  if (storage.inFlight) {
    storage.again = true;
    return;
  }
  storage.inFlight = true;
  // The copy kept ahead now is in the folder now: once this sync is done IndexedDB has it.
  const covers = storage.kept;
  FS.syncfs(false, function(error) {
    storage.inFlight = false;
    if (error) {
      console.error('Broadside: the settings could not be saved in the browser: ' + error);
    } else {
      ++storage.done;
      try {
        const copy = JSON.parse(localStorage.getItem(storage.key) || 'null');
        if (copy && covers > 0 && copy.seq === covers) localStorage.removeItem(storage.key);
      } catch (e) {
        // Kept, and put back at the next start: the same settings again.
      }
    }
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

EM_JS(double, bs_storage_kept, (), {
  const storage = Module.broadsideStorage;
  try {
    const copy = storage && JSON.parse(localStorage.getItem(storage.key) || 'null');
    return copy ? copy.seq : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void bs_storage_sync_again() { bs_storage_sync(); }

namespace bs {

void WebStorage::open(std::string directory, std::function<void(bool ok, std::string why)> ready) {
  readyCallback() = std::move(ready);
  bs_storage_open(directory.c_str());
}

void WebStorage::sync() { bs_storage_sync(); }

void WebStorage::keep(const std::string& file) {
  bs_storage_keep(file.c_str());
  bs_storage_sync();
}

std::uint64_t WebStorage::writeAheadCopy() { return static_cast<std::uint64_t>(bs_storage_kept()); }

std::uint64_t WebStorage::syncsDone() { return static_cast<std::uint64_t>(bs_storage_syncs()); }

}  // namespace bs
