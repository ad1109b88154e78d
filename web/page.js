// Starts the player in this page: reads the page address, loads the fonts,
// the game's package and the player, and shows what becomes of the run.
//
//   index.html?game=NAME                 plays games/NAME (default: demo)
//   &seed=N&input=TEXT&frames=N&screenshot=N
//                                        the headless runner's options; with
//                                        frames the run is headless and ends
//
// For tests the page offers window.vandrel: state ("loading", "running",
// "ended", "failed"), startedMs (when the player started, from the
// navigation on), exitCode, screenshot() (the PNG bytes of a headless
// run's screenshot, or null) and saved() (a promise that is kept once every
// write has reached the browser's storage).
'use strict';

(function () {
  const saveRoot = '/home/web_user';
  const inputFile = '/tmp/input.txt';
  const screenshotFile = '/tmp/screenshot.png';

  const params = new URLSearchParams(window.location.search);
  const game = params.get('game') || 'demo';
  const headless = params.has('frames');

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const errorLines = [];
  let errorShown = false;

  const page = {
    state: 'loading',
    exitCode: null,
    screenshot: () => null,
    saved: () => Promise.resolve(),
  };
  window.vandrel = page;

  function showError(caption, text) {
    errorShown = true;
    page.state = 'failed';
    document.getElementById('error-caption').textContent = caption;
    document.getElementById('error-text').textContent = text;
    document.getElementById('error').hidden = false;
    status.hidden = true;
  }

  function setStatus(text) {
    status.textContent = text;
    status.hidden = text === '';
  }

  // The canvas keeps the player's own size; on the page it grows by whole
  // steps only, so every game pixel covers the same number of screen pixels.
  function fitCanvas() {
    // Before the player opens its window the canvas has no size of its own.
    if (page.state !== 'running') return;
    const width = canvas.width;
    const height = canvas.height;
    if (!width || !height) return;
    const room = stage.getBoundingClientRect();
    const fits = Math.min(room.width / width, room.height / height);
    const step = fits >= 1 ? Math.floor(fits) : fits;
    const cssWidth = `${Math.floor(width * step)}px`;
    const cssHeight = `${Math.floor(height * step)}px`;
    if (canvas.style.width !== cssWidth) canvas.style.setProperty('width', cssWidth, 'important');
    if (canvas.style.height !== cssHeight) canvas.style.setProperty('height', cssHeight, 'important');
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  // The player sets the canvas size (and its own style) when it opens its
  // window and when the game changes the screen mode.
  new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height', 'style'] });

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().catch((error) => console.warn(error));
    }
    canvas.focus();
  });

  // The touch pad sends the keys the keyboard would: the cursor keys, Z
  // for decision and X for cancel. A key is held while the finger stays.
  const keyCodes = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, KeyZ: 90, KeyX: 88 };
  function sendKey(type, code) {
    const key = code.startsWith('Key') ? code.slice(3).toLowerCase() : code;
    const event = new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true });
    // The player reads the legacy key number, which a made event lacks.
    Object.defineProperty(event, 'keyCode', { get: () => keyCodes[code] });
    Object.defineProperty(event, 'which', { get: () => keyCodes[code] });
    window.dispatchEvent(event);
  }
  function setUpTouchPad() {
    const pad = document.getElementById('pad');
    for (const button of pad.querySelectorAll('button')) {
      const code = button.dataset.key;
      const release = (event) => {
        event.preventDefault();
        if (!button.classList.contains('held')) return;
        button.classList.remove('held');
        sendKey('keyup', code);
      };
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        button.setPointerCapture(event.pointerId);
        button.classList.add('held');
        sendKey('keydown', code);
      });
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      button.addEventListener('contextmenu', (event) => event.preventDefault());
    }
    const showPad = () => {
      if (!headless) pad.hidden = false;
    };
    if (navigator.maxTouchPoints > 0) showPad();
    window.addEventListener('touchstart', showPad, { once: true, passive: true });
  }
  setUpTouchPad();

  function playerArguments() {
    const args = [];
    if (headless) {
      args.push('--headless', '--frames', params.get('frames'));
      if (params.has('screenshot')) args.push('--screenshot', `${params.get('screenshot')}:${screenshotFile}`);
    } else {
      // Full screen is the page's to give (the browser grants it only to a
      // click), so the player starts in its window whatever its settings say.
      args.push('--window');
    }
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('input')) args.push('--input', inputFile);
    args.push('--game', `/${game}`);
    return args;
  }

  // Writes into the browser's storage one sync at a time; a write that
  // comes during a sync makes one more sync after it.
  let syncing = null;
  let syncAgain = false;
  function persistSaves() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = new Promise((resolve) => {
      Module.FS.syncfs(false, (error) => {
        if (error) console.warn('vandrel: saves not stored', error);
        resolve();
      });
    }).then(() => {
      syncing = null;
      if (syncAgain) {
        syncAgain = false;
        persistSaves();
      }
    });
  }
  page.saved = async () => {
    while (syncing) await syncing;
  };

  function mountSaves() {
    const FS = Module.FS;
    FS.mount(FS.filesystems.IDBFS, {}, saveRoot);
    Module.addRunDependency('saves');
    FS.syncfs(true, (error) => {
      if (error) console.warn('vandrel: stored saves not read', error);
      Module.removeRunDependency('saves');
    });
  }

  function writeInputScript() {
    if (params.has('input')) Module.FS.writeFile(inputFile, params.get('input'));
  }

  function screenshotBytes() {
    try {
      return Module.FS.readFile(screenshotFile);
    } catch (error) {
      return null;
    }
  }

  function showScreenshot(bytes) {
    const image = document.getElementById('screenshot');
    image.src = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    image.hidden = false;
    canvas.hidden = true;
  }

  function playerEnded(code) {
    page.exitCode = code;
    if (code !== 0) {
      if (!errorShown) showError('The game has stopped', errorLines.join('\n') || `Exit status ${code}`);
      return;
    }
    page.state = 'ended';
    setStatus('The game has ended.');
    if (headless) {
      const bytes = screenshotBytes();
      page.screenshot = () => bytes;
      if (bytes) showScreenshot(bytes);
    }
  }

  const Module = {
    canvas,
    arguments: playerArguments(),
    // The saves and settings folder lives in the browser's storage; the
    // game itself lies read-only beside it, so the player saves there.
    preRun: [mountSaves, writeInputScript],
    onRuntimeInitialized() {
      Module.FS.chmod(`/${game}`, 0o555);
      page.startedMs = performance.now();
      page.state = 'running';
      setStatus('');
      canvas.focus();
    },
    print: (line) => console.log(line),
    printErr: (line) => {
      errorLines.push(line);
      console.warn(line);
    },
    onExit: playerEnded,
    onAbort: (what) => showError('The player has stopped', [...errorLines, String(what)].join('\n')),
    locateFile: (path, prefix) => (path === `${game}.data` ? `games/${path}` : prefix + path),
    vandrelShowError: showError,
    vandrelFileWritten: (path) => {
      if (path.startsWith(`${saveRoot}/`)) persistSaves();
    },
  };
  window.Module = Module;

  window.addEventListener('error', (event) => {
    // The player's exit unwinds the page's stack as a thrown status, after
    // onExit has had it.
    if (event.error && event.error.name === 'ExitStatus') {
      event.preventDefault();
      return;
    }
    if (!errorShown) showError('The page has failed', String(event.message));
  });

  function loadScript(url, what) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${what} cannot be loaded (${url}).`));
      document.body.appendChild(script);
    });
  }

  async function start() {
    if (!/^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(game)) throw new Error(`"${game}" is no game name.`);
    // The packages' loaders only register their downloads; the player's
    // start waits for them.
    await loadScript('fonts.js', 'The fonts');
    await loadScript(`games/${game}.js`, `The game "${game}"`);
    await loadScript('vandrel.js', 'The player');
  }
  start().catch((error) => showError('The game cannot start', error.message));
})();
