#pragma once
// Whole-file reading and atomic writing. A file written here is either the old one or
// the new one after a crash, never half of each: data goes to a temporary file in the
// same folder, is flushed to disk, then renamed over the target.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::optional<std::string> read_text_file(const std::string& path);
std::optional<std::vector<uint8_t>> read_binary_file(const std::string& path);

// Creates missing parent folders. False (logged) on failure; the old file is untouched.
bool write_file_atomic(const std::string& path, std::string_view data);
bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& data);

// mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::string& path);

// The folder part of a path: "." when it names none, "/" for a file at the root.
std::string parent_dir(const std::string& path);

}  // namespace engine
