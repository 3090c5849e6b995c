#include <emscripten.h>

#include "engine/base/user_data_store.h"

namespace engine {

namespace {

constexpr const char* DATA_HOME = "/home/web_user/.local/share/";  // user_data_store_web.js mounts it

// One write-back at a time: a file written while one runs is taken by one more after it.
EM_JS(void, write_back, (), {
  const state = Module.userDataWrites || (Module.userDataWrites = { running: false, again: false });
  if (state.running) {
    state.again = true;
    return;
  }
  const run = () => {
    state.running = true;
    state.again = false;
    FS.syncfs(false, (error) => {
      state.running = false;
      if (error) console.warn('The game could not be saved in the browser: ' + error);
      if (state.again) run();
    });
  };
  run();
});

}  // namespace

void UserDataStore::file_written(const std::string& path) {
    if (path.rfind(DATA_HOME, 0) == 0) write_back();
}

}  // namespace engine
