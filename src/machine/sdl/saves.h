// Where the desktop puts the articles a person saves, and what it tells
// them about each save: a person's folders hold their own files, so an
// earlier file at an export's name is kept, and every save, or its
// failure, is said in the window's title.
#pragma once

#include <string>

namespace machine::sdl {

// The reader's own folder inside the documents folder, for a reader
// started without a terminal (from a menu, a file manager).
inline constexpr char kOwnSaveFolder[] = "Zindo #05";

// The save folder: --save-dir when given; the current folder for a reader
// on a terminal; else the reader's own folder in the documents folder,
// which the first save makes (own_folder then true).
std::string SaveFolder(const std::string& save_dir, bool on_terminal, bool& own_folder);

// Sets the create rule and folders of the DOS files for the desktop.
void StartSaving(const std::string& issue_folder, const std::string& save_dir, bool on_terminal);

// A path as a person reads it: the home folder as "~".
std::string ShortPath(const std::string& path);

// The title's words for the last save (empty when there was none); a
// failure is said on standard error too.
std::string SaveNotice();

}  // namespace machine::sdl
