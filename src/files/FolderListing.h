// The names in a folder, for finding a file whose case is not known.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace krlc::files {

// The names of the entries of `folder` (not its subfolders' entries); nothing,
// with `error` telling why, when it cannot be read.
std::optional<std::vector<std::string>> ListFolder(const std::string& folder, std::string& error);

} // namespace krlc::files
