// The page around the game: its arguments from the query, the loading line, the screen's safe
// area, fullscreen and the landscape lock on the first tap, the back gesture, and the service
// worker that keeps the game offline.
'use strict';

(function() {
  const status = document.getElementById('status');

  // "?autoplay=1&scene=2&seed=1" becomes --autoplay=1 --scene=2 --seed=1.
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (/^[a-z]+$/.test(name)) args.push('--' + name + '=' + value);
  }

  // The game's code compiles while it downloads (streamed where the server says it is wasm),
  // begun before the game's script has arrived.
  const wasm = fetch('app.wasm', {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error('app.wasm: ' + response.status);
    const streamed = WebAssembly.compileStreaming &&
        (response.headers.get('Content-Type') || '').startsWith('application/wasm');
    return streamed ? WebAssembly.compileStreaming(response) :
                      response.arrayBuffer().then(function(b) { return WebAssembly.compile(b); });
  });

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    instantiateWasm: function(imports, receive) {
      wasm.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) {
          receive(instance, module);
        });
      }).catch(function(e) {
        console.error('Broadside cannot start: ' + e);
        window.Module.onNoGame(String(e));
      });
      return {};
    },
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    setStatus: function(text) {
      if (text) status.textContent = text;
    },
    onRuntimeInitialized: function() { status.classList.add('gone'); },
    onNoGame: function(why) {
      status.classList.remove('gone');
      status.textContent = 'Broadside cannot run in this browser: ' + why;
    },
  };

  // The screen's safe area, [left, right, bottom, top] in CSS pixels: how far a phone's notch,
  // rounded corners and bars reach in, as the browser gives it to CSS (the probe's padding). It
  // changes with the page's size and with the phone turned (the notch goes to the other side
  // without any resize); the game takes Module.safeArea on the next frame.
  const probe = document.getElementById('safe-area');
  const readSafeArea = function() {
    const style = getComputedStyle(probe);
    window.Module.safeArea = [style.paddingLeft, style.paddingRight, style.paddingBottom,
                              style.paddingTop].map(function(v) { return parseFloat(v) || 0; });
    window.Module.pageChanged = true;  // the game reads its layout again (WebFrontEnd)
  };
  // Some browsers give the new insets only once the turn is laid out: read again a frame later.
  const safeAreaMayChange = function() {
    readSafeArea();
    requestAnimationFrame(readSafeArea);
  };
  readSafeArea();
  window.addEventListener('resize', safeAreaMayChange);
  window.addEventListener('orientationchange', safeAreaMayChange);
  if (screen.orientation) screen.orientation.addEventListener('change', safeAreaMayChange);
  document.addEventListener('fullscreenchange', safeAreaMayChange);

  // Browsers grant fullscreen and the orientation lock only from a gesture: the first one.
  const standalone = window.matchMedia('(display-mode: fullscreen)').matches ||
      window.matchMedia('(display-mode: standalone)').matches;
  // Only an app of its own window (installed to the home screen, or opened by a script) may
  // close itself: in a browser's tab the game offers no quit.
  window.Module.canClose = standalone || !!window.opener;

  // The back gesture (a phone's back, the browser's back button) goes back in the game, as the
  // Escape key does: the page keeps a history entry of its own above the one it was opened at,
  // and each back that takes it away puts it there again. Browsers honour an entry a page adds
  // only after the player has touched it, hence from the first tap on.
  const OWN_ENTRY = {broadside: true};
  const holdHistory = function() {
    if (!(history.state && history.state.broadside)) history.pushState(OWN_ENTRY, '');
  };
  window.addEventListener('popstate', function() {
    if (history.state && history.state.broadside) return;
    holdHistory();
    if (window.Module._bs_back) window.Module._bs_back();
  });

  const firstTap = function() {
    for (const type of ['touchend', 'mouseup', 'keydown']) {
      document.removeEventListener(type, firstTap, true);
    }
    holdHistory();
    const lock = function() {
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('landscape').catch(function() {});
      }
    };
    const root = document.documentElement;
    if (!standalone && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({navigationUI: 'hide'}).then(lock, function() {});
    } else {
      lock();
    }
  };
  for (const type of ['touchend', 'mouseup', 'keydown']) {
    document.addEventListener(type, firstTap, true);
  }

  // The worker's first install downloads every file again: only once the game is on screen.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname ===
      'localhost' || location.hostname === '127.0.0.1')) {
    window.Module.onFirstFrame = function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('Broadside: no offline copy (' + e + ')');
      });
    };
  }
})();
