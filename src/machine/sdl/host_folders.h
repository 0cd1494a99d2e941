// The folders of the person running the reader, as the desktop names them:
// home, configuration, pictures and documents (the XDG base and user
// directories), and the folder the program itself lies in.
#pragma once

#include <string>
#include <string_view>

namespace machine::sdl {

std::string HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigFolder();

// A user directory by its XDG name ("PICTURES", "DOCUMENTS"): the
// environment's XDG_<KIND>_DIR when it is an absolute path, else as
// user-dirs.dirs in the configuration folder names it; the home folder
// when neither names a folder that exists.
std::string UserFolder(std::string_view kind);

// Makes a folder and the folders above it that are missing, each new one
// 0700 as the base directory rules ask. False with a one-line reason.
bool MakeFolders(const std::string& path, std::string& error);

// The value user-dirs.dirs gives a kind ("$HOME/Pictures" with home put in),
// or empty when the text does not name it. Kept apart for its tests.
std::string UserFolderIn(std::string_view user_dirs_text, std::string_view kind, const std::string& home);

// The folder holding the running program; empty when it cannot be told.
std::string ProgramFolder();

bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// An absolute form of a path, for messages that say where the reader looked.
std::string AbsolutePath(const std::string& path);

}  // namespace machine::sdl
