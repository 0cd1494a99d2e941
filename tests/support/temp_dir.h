// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string Path(std::string_view name) const { return (path_ / name).string(); }

    void WriteFile(std::string_view name, std::string_view bytes) const;
    void WriteFile(std::string_view name, const std::vector<uint8_t>& bytes) const;
    std::string ReadFile(std::string_view name) const;  // "" when missing
    bool Exists(std::string_view name) const;

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
