/*
 * Picks the folder for saved files and hands it, with the create rule, to the DOS file layer, then
 * words that layer's report of the last save. StartSaving gets the folder from SaveFolder;
 * SaveNotice reads the outcome back and shortens its folder through ShortPath.
 */
#include "machine/sdl/saves.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "machine/machine.h"
#include "machine/host/dos_files.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {

std::string SaveFolder(const std::string& save_dir, bool on_terminal, bool& own_folder) {
    own_folder = false;
    if (!save_dir.empty()) return save_dir;
    if (on_terminal) return "";
    // Only the default folder raises the flag, which StartSaving passes on as leave to create it.
    own_folder = true;
    return UserFolder("DOCUMENTS") + "/" + kOwnSaveFolder;
}

void StartSaving(const std::string& issue_folder, const std::string& save_dir, bool on_terminal) {
    bool own_folder = false;
    const std::string folder = SaveFolder(save_dir, on_terminal, own_folder);
    files::SetFolders(issue_folder, folder);
    files::SetCreateFolder(own_folder);
    host::Replacement rule;
    rule.keep_earlier = true;
    rule.sync = true;
    files::SetCreateRule(rule);
}

std::string ShortPath(const std::string& path) {
    const std::string full = AbsolutePath(path);
    const std::string home = HomeFolder();
    // The match must stop at a slash or at the end of full: with home /home/me, /home/me/x becomes
    // ~/x but /home/meg stays whole. A home of just / is not shortened.
    if (home.size() > 1 && full.starts_with(home) && (full.size() == home.size() || full[home.size()] == '/')) {
        return "~" + full.substr(home.size());
    }
    return full;
}

std::string SaveNotice() {
    const files::SaveOutcome save = files::TakeLastSave();
    if (save.path.empty()) return "";
    const size_t slash = save.path.rfind('/');
    const std::string name = slash == std::string::npos ? save.path : save.path.substr(slash + 1);
    // For /A.TXT the slash is at 0, and the length of 1 keeps / as the folder; a bare name counts
    // as in the current folder.
    const std::string folder = ShortPath(slash == std::string::npos ? "." : save.path.substr(0, slash ? slash : 1));
    if (!save.written) {
        const std::string reason = save.error.empty() ? save.path + ": not written" : save.error;
        std::fprintf(stderr, "zindo: %s not saved: %s\n", name.c_str(), reason.c_str());
        std::fflush(stderr);
        return name + " not saved: " + reason;
    }
    std::string notice = "saved " + name + " in " + folder;
    if (save.same) notice += " (the same as the file already there)";
    if (!save.kept_as.empty()) {
        const size_t kept_slash = save.kept_as.rfind('/');
        notice += "; kept the earlier file as " +
                  (kept_slash == std::string::npos ? save.kept_as : save.kept_as.substr(kept_slash + 1));
    }
    return notice;
}

}  // namespace machine::sdl
