#include "engine/base/user_data_store.h"

#include "engine/base/log.h"

namespace engine {

void UserDataStore::file_written(const std::string& path) {
    static bool told = false;
    if (!told) log_warning("UserDataStore: IndexedDB is not built yet; %s lasts until the page closes", path.c_str());
    told = true;
}

}  // namespace engine
