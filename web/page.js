// The page's side of the game: hands the game its canvas and arguments, shows the download's
// progress until the first frame, and offers the game's languages in a menu of its own.
//   ?server=URL  the game server (default: the server named at build time, else this page's origin)
//   ?market=KIND the store's market (ru or global), as the game's --market=
(function () {
  'use strict';
  const params = new URLSearchParams(window.location.search);
  const bar = document.getElementById('progress-bar');
  const text = document.getElementById('loading-text');
  const languages = document.getElementById('language');
  // The music is not packed with the data: the game fetches it from the page's folder.
  const pageFolder = new URL('.', window.location.href).href;
  const server = params.get('server') || document.documentElement.dataset.server || window.location.origin;

  // The checkout's globals: its script in this page fills them (the result record, the tab it
  // reserved, and whether later checkouts reserve none).
  window.__plimmPayResult = null;
  window.__plimmPayWin = null;
  window.__plimmPayNoReserve = false;

  // The game calls it whenever it takes a language, with the menu of those it offers.
  window.plimmLocaleChanged = function (code, menu) {
    languages.replaceChildren(...menu.map((entry) => new Option(entry.name, entry.code)));
    languages.value = code;
    languages.hidden = false;
    document.documentElement.lang = code;
  };
  languages.addEventListener('change', () => {
    if (typeof window.plimmSetLocale === 'function') window.plimmSetLocale(languages.value);
  });

  const args = ['--asset-base=' + pageFolder, '--server=' + server];
  if (params.get('market')) args.push('--market=' + params.get('market'));

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    // Emscripten reports "Downloading data... (loaded/total)" while the data file arrives.
    setStatus(status) {
      const m = status.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    onRuntimeInitialized() {
      bar.style.width = '100%';
    },
    onFirstFrame() {
      window.plimmFirstFrameAt = performance.now();
      document.getElementById('loading').classList.add('done');
    },
    onAbort(what) {
      text.textContent = 'The game stopped: ' + what;
      console.error('The game stopped: ' + what);
    },
  };
})();
