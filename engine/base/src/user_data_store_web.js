// The web build's user data folder (and every other under the data home, HOME/.local/share)
// in the browser's IndexedDB: read into the folder before the program starts, so the game
// finds its files as on desktop. UserDataStore::file_written writes changes back.
Module.preRun = [].concat(Module.preRun || [], function loadUserData() {
  const folder = '/home/web_user/.local/share';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('user data');
  FS.syncfs(true, (error) => {
    if (error) console.warn('The saved game could not be read from the browser: ' + error);
    removeRunDependency('user data');
  });
});
