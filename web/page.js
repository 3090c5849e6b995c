// The page's side of the game: hands the game its canvas and arguments, and shows the
// download's progress until the game runs.
//   ?server=URL  the game server (default: this page's origin)
(function () {
  'use strict';
  const params = new URLSearchParams(window.location.search);
  const bar = document.getElementById('progress-bar');
  const text = document.getElementById('loading-text');
  // The music is not packed with the data: the game fetches it from the page's folder.
  const pageFolder = new URL('.', window.location.href).href;

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--asset-base=' + pageFolder, '--server=' + (params.get('server') || window.location.origin)],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    // Emscripten reports "Downloading data... (loaded/total)" while the data file arrives.
    setStatus(status) {
      const m = status.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      else if (status) text.textContent = status;
    },
    onRuntimeInitialized() {
      bar.style.width = '100%';
      document.getElementById('loading').classList.add('done');
    },
    onAbort(what) {
      text.textContent = 'The game stopped: ' + what;
      console.error('The game stopped: ' + what);
    },
  };
})();
