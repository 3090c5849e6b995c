#pragma once
// Where the files of the user data folder outlive the program. On desktop that is the disk
// itself. In the web build the folder is in the page's memory, mounted over the browser's
// IndexedDB: the page loads it before the program starts (user_data_store_web.js), and each
// file written whole is handed back, all changes of the folder in one IndexedDB transaction,
// so a reload finds each file as it was last written whole, never half.

#include <string>

namespace engine {

class UserDataStore {
public:
    // A file was written whole (write_file_atomic); the store keeps those of the user data folder.
    static void file_written(const std::string& path);
};

}  // namespace engine
