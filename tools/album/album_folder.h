// The folder the album is written into. Everything goes into a hidden
// folder beside DIR first, and that folder becomes DIR in one step once
// the album is whole: an album cut short leaves no DIR that looks done,
// and an earlier album is either still there or already replaced.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "album_manifest.h"
#include "reader_screens.h"

// Every web page of the album says who made it.
inline constexpr std::string_view kAlbumGeneratorTag =
    "<meta name=\"generator\" content=\"zindo-album\">";

struct AlbumFolder {
    std::filesystem::path target;  // DIR
    std::filesystem::path work;    // the hidden folder beside it
    mode_t mode = 0755;            // DIR's, as the umask says
    uint64_t bytes = 0;            // written so far
    int files = 0;
    std::vector<ManifestEntry> written;
    // Hidden work folders beside DIR that earlier runs left (a kill -9).
    std::vector<std::filesystem::path> leftovers;
};

// Checks that DIR can be made (it does not exist, is empty, or holds an
// earlier album and nothing else; it is no mount point, which no rename can
// replace) and creates the work folder with the subfolders. std::runtime_error
// with the reason otherwise.
AlbumFolder PrepareAlbumFolder(const std::string& dir);

// A new file in the work folder, created only where no name stands yet
// (O_EXCL, no link followed); nullptr with errno otherwise.
std::FILE* CreateNewFile(const std::filesystem::path& path);

// Each of these first looks at a stop signal (stop_signals.h). The pictures
// may be written from several threads at once.
void WriteAlbumFile(AlbumFolder& album, const std::string& name, std::string_view bytes);
void WriteAlbumPicture(AlbumFolder& album, const std::string& name, const ScreenFrame& frame);
// Counts a file that something else wrote into the work folder.
void CountAlbumFile(AlbumFolder& album, const std::string& name);
std::string ReadAlbumFile(const AlbumFolder& album, const std::string& name);

// Writes the list of the album's files, then the work folder becomes DIR:
// by exchanging the two names when DIR stands, then removing the earlier
// album as far as its own list names it.
void CommitAlbumFolder(AlbumFolder& album);
// The hidden folders earlier runs left beside DIR: each removed when it
// holds nothing but files this run wrote too, byte for byte (nothing of
// anyone's is lost), else named on standard error and left as it is.
void SweepLeftovers(const AlbumFolder& album);

// Removes the work folder after a failure; DIR stays as it was.
void DiscardAlbumFolder(AlbumFolder& album);
