#include "engine/base/user_data_store.h"

namespace engine {

void UserDataStore::file_written(const std::string&) {}  // the disk keeps it

}  // namespace engine
