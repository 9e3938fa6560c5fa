// Hooks for the browser tests and the bench: the game's state and its pixels.
Module['dumpState'] = function() {
  return JSON.parse(UTF8ToString(Module['_bs_dump_state']()));
};
Module['readPixels'] = function() {
  const sp = stackSave();
  const size = stackAlloc(8);
  const data = Module['_bs_read_pixels'](size, size + 4);
  const width = HEAP32[size >> 2], height = HEAP32[(size >> 2) + 1];
  stackRestore(sp);
  if (!data) return null;
  return {width: width, height: height, rgba: HEAPU8.slice(data, data + width * height * 4)};
};
Module['soundRunning'] = function() { return Module['_bs_sound_running']() !== 0; };
Module['settingsSyncs'] = function() { return Module['_bs_settings_syncs'](); };
Module['screenRect'] = function(name) {
  const sp = stackSave();
  const text = allocateUTF8OnStack(name);
  const rect = JSON.parse(UTF8ToString(Module['_bs_screen_rect'](text)));
  stackRestore(sp);
  return rect;
};
Module['bench'] = {
  prepareSimulation: function() { Module['_bs_bench_prepare_simulation'](); },
  simulate: function(frames) { return Module['_bs_bench_simulate'](frames); },
  drawLists: function(count) { return Module['_bs_bench_draw_lists'](count); },
};
// The names in a folder of the page's file system (the browser's store is mounted at
// /settings), or null when there is no such folder; and a file's text.
Module['listFiles'] = function(path) {
  try {
    return FS.readdir(path).filter(function(n) { return n !== '.' && n !== '..'; }).sort();
  } catch (e) {
    return null;
  }
};
Module['readTextFile'] = function(path) { return FS.readFile(path, {encoding: 'utf8'}); };
