#include "album_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "machine/headless/png_writer.h"

namespace fs = std::filesystem;

namespace {

const char* const kSubfolders[] = {"pictures", "text", "raw"};

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

bool IsEarlierAlbum(const fs::path& dir) {
    std::ifstream index(dir / "index.html", std::ios::binary);
    std::string head(4096, '\0');
    index.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(index.gcount()));
    return head.find(kAlbumGeneratorTag) != std::string::npos;
}

// What stands at DIR now: nothing, an empty folder, an earlier album, or
// something that is not ours to replace.
void CheckTarget(const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status)) {
        throw std::runtime_error(target.string() + " exists and is not a folder: not replaced");
    }
    if (fs::is_empty(target, error) || IsEarlierAlbum(target)) return;
    throw std::runtime_error(target.string() +
                             " holds files that are no album of zindo-album: not replaced");
}

fs::path MakeSibling(const fs::path& target, const std::string& kind) {
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + "." + kind +
                                                   "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot write beside " + target.string() + " (in " + target.parent_path().string() + ")",
             errno);
    }
    return pattern;
}

fs::path Within(const AlbumFolder& album, const std::string& name) { return album.work / name; }

}  // namespace

AlbumFolder PrepareAlbumFolder(const std::string& dir) {
    AlbumFolder album;
    fs::path target = fs::absolute(dir).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();  // "DIR/"
    album.target = target;
    CheckTarget(target);
    album.work = MakeSibling(target, "partial");
    for (const char* sub : kSubfolders) {
        std::error_code error;
        if (!fs::create_directory(album.work / sub, error)) {
            DiscardAlbumFolder(album);
            Fail("cannot create " + (album.work / sub).string(), error.value());
        }
    }
    return album;
}

void WriteAlbumFile(AlbumFolder& album, const std::string& name, std::string_view bytes) {
    const fs::path path = Within(album, name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Fail("cannot write " + path.string(), errno);
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !whole) Fail("cannot write " + path.string(), whole ? errno : error);
    album.bytes += bytes.size();
    ++album.files;
}

void WriteAlbumPicture(AlbumFolder& album, const std::string& name, const ScreenFrame& frame) {
    std::string error;
    if (!machine::WritePngRgb(Within(album, name).string(), frame.width, frame.height,
                              frame.rgb.data(), error)) {
        throw std::runtime_error("cannot write a picture: " + error);
    }
    CountAlbumFile(album, name);
}

void CountAlbumFile(AlbumFolder& album, const std::string& name) {
    std::error_code error;
    const uintmax_t size = fs::file_size(Within(album, name), error);
    if (error) Fail("cannot read " + Within(album, name).string(), error.value());
    album.bytes += size;
    ++album.files;
}

std::string ReadAlbumFile(const AlbumFolder& album, const std::string& name) {
    std::ifstream file(Within(album, name), std::ios::binary);
    if (!file) Fail("cannot read " + Within(album, name).string(), errno ? errno : ENOENT);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void CommitAlbumFolder(AlbumFolder& album) {
    // DIR may have appeared or changed while the album was made.
    CheckTarget(album.target);
    std::error_code error;
    fs::path earlier;
    if (fs::exists(album.target, error)) {
        earlier = MakeSibling(album.target, "old");
        fs::rename(album.target, earlier, error);  // onto the empty sibling
        if (error) {
            const int reason = error.value();
            fs::remove(earlier, error);
            Fail("cannot move the earlier " + album.target.string() + " aside", reason);
        }
    }
    fs::rename(album.work, album.target, error);
    if (error) {
        const int reason = error.value();
        if (!earlier.empty()) fs::rename(earlier, album.target, error);
        Fail("cannot rename " + album.work.string() + " to " + album.target.string(), reason);
    }
    album.work.clear();
    if (!earlier.empty()) fs::remove_all(earlier, error);
}

void DiscardAlbumFolder(AlbumFolder& album) {
    if (album.work.empty()) return;
    std::error_code error;
    fs::remove_all(album.work, error);
    album.work.clear();
}
