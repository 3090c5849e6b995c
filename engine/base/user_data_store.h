#pragma once
// Where the files of the user data folder outlive the program. On desktop that is the disk
// itself. In the web build the folder is in the page's memory: the browser's IndexedDB is to
// hold it, loaded into the folder before the game starts and given back each file written
// (not built yet: until then the files last as long as the page).

#include <string>

namespace engine {

class UserDataStore {
public:
    // A file was written whole (write_file_atomic); the store keeps those of the user data folder.
    static void file_written(const std::string& path);
};

}  // namespace engine
