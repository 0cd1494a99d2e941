// The album's list of its files, on its own: what it takes for a list, and
// what in a folder it vouches for.
#include "album_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

namespace fs = std::filesystem;

// Size and hash come from the same bytes in memory, so an entry can be made for a file that was
// never written.
ManifestEntry EntryOf(const std::string& name, const std::string& bytes) {
    ContentHash hash;
    hash.Add(bytes);
    return {name, bytes.size(), hash.Value()};
}

TEST(AlbumManifest, ReadsBackWhatItWritesAndNothingElse) {
    // The names try a character outside ASCII and a space, which can be read back because the name
    // stands last on its line. The last entry has no bytes, so a size of 0 must survive the trip
    // too.
    const std::vector<ManifestEntry> written = {EntryOf("index.html", "<html>"),
                                                EntryOf("raw/school½.txt", "a b\r\n"),
                                                EntryOf("text/with space.txt", "")};
    const std::string text = ManifestText(written);
    std::vector<ManifestEntry> read;
    ASSERT_TRUE(ParseManifest(text, read)) << text;
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].size, written[i].size);
        EXPECT_EQ(read[i].hash, written[i].hash);
    }
    // A well-formed line: sixteen hex digits, the size, the name. Each text below spoils one thing
    // about it or its heading; the third keeps 29 of its 30 characters, which drops just the final
    // line end.
    const std::string line = "0123456789abcdef 6 index.html\n";
    for (const std::string& bad : {
             std::string("zindo-album files 2\n") + line,      // another format
             "<html>" + line,                                  // any other file
             "zindo-album files 1\n" + line.substr(0, line.size() - 1),  // cut short
             std::string("zindo-album files 1\n") + "0123456789abcdef 6 ../zelkofru.n\n",
             std::string("zindo-album files 1\n") + "0123456789abcdef 6 /etc/passwd\n",
             std::string("zindo-album files 1\n") + "0123456789abcdef six index.html\n",
             std::string("zindo-album files 1\n") + "0123456789abcdef 6 \n",
         }) {
        EXPECT_FALSE(ParseManifest(bad, read)) << bad;
    }
}

// A small album: a page, a text in its folder, and the list of both.
void ArrangeAlbum(const TempDir& d) {
    fs::create_directory(d.path() / "text");
    d.WriteFile("index.html", "<html>");
    d.WriteFile("text/a.txt", "a");
    // The list is made from the same literals as the files, so it holds true until a case alters
    // the folder.
    d.WriteFile(kManifestName, ManifestText({EntryOf("index.html", "<html>"), EntryOf("text/a.txt", "a")}));
}

TEST(AlbumManifest, VouchesOnlyForTheFilesItNamesAsWritten) {
    struct Case {
        const char* what;
        void (*arrange)(const TempDir& dir);
        const char* first;  // "" when the folder is an album
    };
    const Case cases[] = {
        {"an album", ArrangeAlbum, ""},
        {"an album missing a file it wrote", [](const TempDir& d) {
             ArrangeAlbum(d);
             // A listed file that is gone is nothing foreign: the list may name more than the
             // folder holds.
             fs::remove(d.path() / "text/a.txt");
         }, ""},
        {"an empty folder", [](const TempDir&) {}, ""},
        {"a file of the same size, changed", [](const TempDir& d) {
             ArrangeAlbum(d);
             // One byte for another: the size stays 1, so only the hash can tell.
             d.WriteFile("text/a.txt", "b");
         }, "text/a.txt, changed since zindo-album wrote it"},
        {"a listed name that is a folder now", [](const TempDir& d) {
             ArrangeAlbum(d);
             fs::remove(d.path() / "index.html");
             fs::create_directory(d.path() / "index.html");
         }, "index.html/"},
        {"a listed name that is a link now", [](const TempDir& d) {
             ArrangeAlbum(d);
             fs::remove(d.path() / "text/a.txt");
             // The target is resolved from text/, so the link leads to the real index.html and
             // does not dangle.
             fs::create_symlink("../index.html", d.path() / "text/a.txt");
         }, "text/a.txt"},
        {"a list that is a link", [](const TempDir& d) {
             ArrangeAlbum(d);
             fs::rename(d.path() / kManifestName, d.path() / "list");
             // Read through the link, the list would still be sound; the link itself has to be
             // reported, ahead of the plain file it points to.
             fs::create_symlink("list", d.path() / kManifestName);
         }, kManifestName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.arrange(dir);
        EarlierAlbum earlier;
        EXPECT_EQ(FirstForeignEntry(dir.path(), earlier), c.first);
        // The empty folder passes too but has no list, so no folders are expected of it. With
        // a.txt gone, text still counts as one of the album's folders.
        if (std::string(c.first).empty() && fs::exists(dir.path() / kManifestName)) {
            EXPECT_EQ(earlier.folders, std::vector<std::string>{"text"});
        }
    }
}

}  // namespace
