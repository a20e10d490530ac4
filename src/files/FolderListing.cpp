/*
 * Reads one folder through std::filesystem and returns the bare entry names as UTF-8 bytes, or
 * nothing and the library's message.
 */
#include "FolderListing.h"

#include <filesystem>
#include <system_error>

namespace krlc::files {

std::optional<std::vector<std::string>> ListFolder(const std::string& folder, std::string& error)
{
    // std::filesystem lists a folder the same way on both systems.
    std::error_code failure;
    // char8_t makes the library take the bytes as UTF-8.
    const std::filesystem::path path(std::u8string(reinterpret_cast<const char8_t*>(folder.data()), folder.size()));
    std::filesystem::directory_iterator entries(path, failure);
    std::vector<std::string> names;
    // A failed increment also ends the iteration, so only `failure` tells a broken listing from a
    // finished one.
    for (; !failure && entries != std::filesystem::directory_iterator(); entries.increment(failure)) {
        const std::u8string name = entries->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    if (failure) {
        error = failure.message();
        return std::nullopt;
    }
    return names;
}

} // namespace krlc::files
