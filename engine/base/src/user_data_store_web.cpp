#include <emscripten.h>

#include "engine/base/user_data_store.h"

namespace engine {

namespace {

constexpr const char* DATA_HOME = "/home/web_user/.local/share/";  // user_data_store_web.js mounts it

// One write-back at a time: a file written while one runs is taken by one more after it.
// IndexedDB answers long after write_file_atomic has returned, so a failed write-back cannot
// fail that write: it is tried again until the browser takes it (each write-back hands over
// every file that differs from the stored copy, the failed ones too). Until one is taken,
// leaving the page asks first: the game in memory is all there is of those changes.
// The body is JavaScript, not for the C++ formatter.
// clang-format off
EM_JS(void, write_back, (), {
  let state = Module.userDataWrites;
  if (!state) {
    state = Module.userDataWrites = { running: false, again: false, retry: null, delay: 0, unsaved: false };
    window.addEventListener('beforeunload', (event) => {
      if (!state.unsaved) return;
      event.preventDefault();
      event.returnValue = 'unsaved';
    });
  }
  state.unsaved = true;
  if (state.running) {
    state.again = true;
    return;
  }
  const run = () => {
    clearTimeout(state.retry);
    state.retry = null;
    state.running = true;
    state.again = false;
    FS.syncfs(false, (error) => {
      state.running = false;
      if (error) {
        state.delay = Math.min(2 * state.delay || 500, 30000);
        console.error('The game could not be saved in the browser (trying again): ' + error);
        if (!state.again) state.retry = setTimeout(run, state.delay);
      } else {
        state.delay = 0;
        state.unsaved = state.again;
      }
      if (state.again) run();
    });
  };
  run();
});
// clang-format on

}  // namespace

void UserDataStore::file_written(const std::string& path) {
    if (path.rfind(DATA_HOME, 0) == 0) write_back();
}

}  // namespace engine
