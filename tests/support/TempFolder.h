// A fresh folder per test, with helpers to put bytes in and read them back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace krlc::files::test {

class TempFolder : public ::testing::Test {
protected:
    TempFolder()
    {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("krlc-files-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    ~TempFolder() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream file(Path(name), std::ios::binary);
        file << bytes;
        EXPECT_TRUE(file.good()) << name;
        return Path(name);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        EXPECT_TRUE(file.good()) << path;
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // Every entry of the folder, hidden ones included, sorted by name.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

// Bytes of a literal, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// Bytes as hex pairs, to show a difference readably.
inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

} // namespace krlc::files::test
