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
Module['frameLog'] = {
  start: function() { Module['_bs_frame_log'](1); },
  stop: function() { Module['_bs_frame_log'](0); },
  take: function() { return JSON.parse(UTF8ToString(Module['_bs_frame_log_take']())).frames; },
};
Module['settingsSyncs'] = function() { return Module['_bs_settings_syncs'](); };
// The number of the settings' write-ahead copy in localStorage; 0 once IndexedDB has them.
Module['settingsKeptAhead'] = function() { return Module['_bs_settings_kept_ahead'](); };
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

// While the game's code is still compiling, the page's thread is free: the slow parts of
// starting that need none of it begin now. The settings' database is opened (a first visit
// creates it), and the game's opening of /settings (main.cpp) finds it open ...
try {
  IDBFS.getDB('/settings', function() {});
} catch (e) {
  // The game finds out for itself, and says so.
}
// ... and the WebGL 2 context is made with the attributes the game asks for
// (engine/platform/web/WebCanvas.cpp): a canvas has one context of a kind, so the game's request
// gets this one. Its extensions are enabled as the GL layer enables them all.
try {
  const gl = Module['canvas'].getContext('webgl2', {
    'alpha': false, 'depth': false, 'stencil': false, 'antialias': false,
    'premultipliedAlpha': true, 'preserveDrawingBuffer': false,
    'powerPreference': 'high-performance', 'failIfMajorPerformanceCaveat': false,
  });
  for (const name of (gl && gl.getSupportedExtensions()) || []) {
    if (!name.includes('lose_context') && !name.includes('debug')) gl.getExtension(name);
  }
} catch (e) {
  // The game says what is missing when it asks.
}
