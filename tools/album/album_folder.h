// The folder the album is written into. Everything goes into a hidden
// folder beside DIR first, and that folder becomes DIR by one rename once
// the album is whole: an album cut short leaves no DIR that looks done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "reader_screens.h"

// Every web page of the album says who made it; an existing DIR is
// replaced only when its index.html carries this line.
inline constexpr std::string_view kAlbumGeneratorTag =
    "<meta name=\"generator\" content=\"zindo-album\">";

struct AlbumFolder {
    std::filesystem::path target;  // DIR
    std::filesystem::path work;    // the hidden folder beside it
    uint64_t bytes = 0;            // written so far
    int files = 0;
};

// Checks that DIR can be made (it does not exist, is empty, or holds an
// earlier album) and creates the work folder with the subfolders.
// std::runtime_error with the reason otherwise.
AlbumFolder PrepareAlbumFolder(const std::string& dir);

void WriteAlbumFile(AlbumFolder& album, const std::string& name, std::string_view bytes);
void WriteAlbumPicture(AlbumFolder& album, const std::string& name, const ScreenFrame& frame);
// Counts a file that something else wrote into the work folder.
void CountAlbumFile(AlbumFolder& album, const std::string& name);
std::string ReadAlbumFile(const AlbumFolder& album, const std::string& name);

// The work folder becomes DIR; an earlier album there is removed.
void CommitAlbumFolder(AlbumFolder& album);
// Removes the work folder after a failure; DIR stays as it was.
void DiscardAlbumFolder(AlbumFolder& album);
