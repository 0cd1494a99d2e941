// The list of what an album wrote, kept in it as its last file. An earlier
// album is replaced, and removed, only as far as this list vouches for it:
// a file a person added or changed in it is never taken away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Hidden, so that a web server's listing of the album shows the album.
inline constexpr char kManifestName[] = ".zindo-album";

struct ManifestEntry {
    std::string name;  // within the album, "/" between folders
    uint64_t size = 0;
    uint64_t hash = 0;  // ContentHash of the bytes
};

// FNV-1a of 64 bits: a changed file is told from the one written, which is
// all the list needs (it guards against mistakes, not against an adversary).
class ContentHash {
public:
    void Add(std::string_view bytes);
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// A file's size and hash as it stands; false with errno set when it cannot
// be read or is no regular file (a link is not followed, a FIFO not waited
// for).
bool HashFile(const std::filesystem::path& path, uint64_t& size, uint64_t& hash);
// The same of a file already open.
bool HashOpenFile(int fd, uint64_t& size, uint64_t& hash);

std::string ManifestText(const std::vector<ManifestEntry>& entries);
// False when text is no such list.
bool ParseManifest(std::string_view text, std::vector<ManifestEntry>& entries);

// The parts of an earlier album that its list vouches for.
struct EarlierAlbum {
    std::vector<std::string> files;    // as listed and found unchanged
    std::vector<ManifestEntry> listed; // the same, with what the list says of each
    std::vector<std::string> folders;  // those that hold them, deepest first
};

// "" when dir holds nothing but its list and the files the list names, each
// as it was written, or nothing at all; earlier then says what they are.
// Otherwise the first entry, in name order, that is not: its name within
// dir and why, as in "notes.txt" or "index.html, changed since zindo-album
// wrote it".
std::string FirstForeignEntry(const std::filesystem::path& dir, EarlierAlbum& earlier);
