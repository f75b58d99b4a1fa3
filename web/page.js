// page.js - the page's side of the web build (linked in front of the game's own JavaScript).
// The query string becomes the game's command line; the saves folder (/saves) is kept in
// IndexedDB; window.tummytrek is the surface tests and studio tools use. Messages for the
// player go into the page's #message box, once each.
(function () {
  var messageBox = document.getElementById('message');
  var shown = {};
  function say(text) {
    if (shown[text]) return;
    shown[text] = true;
    var line = document.createElement('div');
    line.textContent = text;
    messageBox.appendChild(line);
    messageBox.hidden = false;
  }

  // ?seed=3&sandbox-set=admob.rewarded.fillRate=0&log -> --seed 3 --sandbox-set ... --log
  var queryArgs = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    queryArgs.push('--' + key);
    if (value !== '') queryArgs.push(value);
  });
  var canvas = document.getElementById('canvas');
  var size = Math.round(canvas.clientWidth) + 'x' + Math.round(canvas.clientHeight);
  var baseArgs = ['--save-dir', '/saves', '--window', size];

  var started = false;
  var resolveReady, rejectReady;
  var ready = new Promise(function (resolve, reject) { resolveReady = resolve; rejectReady = reject; });
  var saving = true;      // false in a second tab, or when IndexedDB refused us
  var syncing = false, syncAgain = false;

  Module.canvas = canvas;
  Module.noInitialRun = true;
  Module.print = function (text) { console.log(text); };
  var refusal = [];  // what the game said about the address's options
  Module.printErr = function (text) {
    // The game's own messages for the player start with its name.
    if (/^tummytrek: /.test(text)) {
      say(text.replace(/^tummytrek: /, ''));
      refusal.push(text.replace(/^tummytrek: /, ''));
    }
    console.log(text);
  };
  try {
    var refused = sessionStorage.getItem('tummytrek.refused');
    if (refused) {
      sessionStorage.removeItem('tummytrek.refused');
      say(refused + ': the game started without the options in the address.');
    }
  } catch (e) {}
  Module.ttStarted = function () { started = true; resolveReady(); };
  Module.ttEnded = function () { say('The game has ended. Reload the page to play again.'); };
  Module.ttSyncSaves = function () {
    if (!saving) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        saving = false;
        say('Saving stopped working in this browser (' + err + '): progress will not be kept.');
      } else if (syncAgain) {
        syncAgain = false;
        Module.ttSyncSaves();
      }
    });
  };

  // Only one tab saves: the first holds a lock for as long as it is open. Another one plays
  // on from what is saved, without writing it back.
  function takeSaveLock(done) {
    if (!navigator.locks) { done(true); return; }
    navigator.locks.request('tummytrek-saves', { ifAvailable: true }, function (lock) {
      done(!!lock);
      if (lock) return new Promise(function () {});  // held until the tab closes
    }).catch(function () { done(true); });
  }

  // (The packed data's loader is in Module.preRun already.)
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/saves');
    addRunDependency('saves');
    takeSaveLock(function (first) {
      if (!first) {
        saving = false;
        say('The game is open in another tab: this tab plays without saving.');
      }
      try {
        FS.mount(IDBFS, {}, '/saves');
      } catch (e) {
        saving = false;
      }
      FS.syncfs(true, function (err) {
        if (err) {
          saving = false;
          say('This browser keeps no saves for this page (' + err + '): progress will not be kept.');
        }
        removeRunDependency('saves');
      });
    });
  });
  Module.onRuntimeInitialized = function () {
    var code = 0;
    try {
      code = callMain(baseArgs.concat(queryArgs));
    } catch (e) {
      if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) throw e;
    }
    // The game's run lives on in the frames below this point of the stack (web_page.cpp).
    if (started) stackRestore(Module.ttStackBottom);
    if (!started && queryArgs.length) {
      // The options in the address were refused: the page starts again without them and
      // says why (the game's state is not made twice in one page).
      try {
        sessionStorage.setItem('tummytrek.refused', refusal.join(' '));
      } catch (e) {}
      location.replace(location.pathname);
      return;
    }
    if (!started) rejectReady(new Error('the game did not start (exit code ' + code + ')'));
  };

  // A lost WebGL context is ours to restore (SDL does not): every GL object is made again.
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); }, false);
  canvas.addEventListener('webglcontextrestored', function () {
    if (started) Module._tt_context_restored();
  }, false);

  window.tummytrek = {
    ready: ready,
    dumpScene: function () { return JSON.parse(UTF8ToString(Module._tt_dump_scene())); },
    dumpPrefs: function () { return JSON.parse(UTF8ToString(Module._tt_dump_prefs())); },
    // The desktop script language; the script starts with the next frame. Throws what is wrong.
    runScript: function (text) {
      var bytes = lengthBytesUTF8(text) + 1;
      var at = _malloc(bytes);
      stringToUTF8(text, at, bytes);
      var error = UTF8ToString(Module._tt_run_script(at));
      _free(at);
      if (error) throw new Error(error);
    },
    // {frames, background, backgrounds, foregrounds}: frames drawn, and how often the game
    // went to its background state (page hidden) and came back.
    lifecycle: function () { return JSON.parse(UTF8ToString(Module._tt_lifecycle())); },
    // For measuring: the first frame's time (ms since navigation start), and how long each of
    // the last 600 frames took to run.
    get firstFrame() { return Module.ttFirstFrame; },
    frameTimes: function () { return JSON.parse(UTF8ToString(Module._tt_frame_times())); },
    get saving() { return saving; },
  };
})();
