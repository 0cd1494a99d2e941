// issue_builder: packs the sample issue from its sources.
//
//   issue_builder ISSUE_DIR FONT_ROM ARCHIVE PLAYER_FILE TABLES_SOURCE
//
// writes the archive ("zelkofru.n"), the player file ("frunzelk.o") and
// the C++ source of the text tables compiled into the reader.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "build_error.h"
#include "issue_archive.h"
#include "resources/issue_tables.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw BuildError(path.string() + ": cannot be written");
}

// Leaves an unchanged file alone, so that what is compiled from it is not
// compiled again.
void WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in) old << in.rdbuf();
    if (!in || old.str() != bytes) WriteFile(path, bytes);
}

std::string Bytes(const std::vector<uint8_t>& data) { return {data.begin(), data.end()}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: issue_builder ISSUE_DIR FONT_ROM ARCHIVE PLAYER_FILE TABLES_SOURCE\n");
        return 2;
    }
    try {
        std::vector<std::string> notes;
        IssueText text = ReadIssueText(argv[1], ArticlePageStart, notes);
        GlyphBits font = ReadVgaFont(argv[2]);
        std::vector<uint8_t> archive = BuildArchive(text, font, notes);
        WriteFile(argv[3], Bytes(archive));
        WriteFile(argv[4], Bytes(BuildPlayerFile()));
        WriteIfChanged(argv[5], TextTablesSource(text));
        for (const std::string& note : notes) std::printf("issue builder: %s\n", note.c_str());
        std::printf("issue builder: %s, %zu bytes\n", argv[3], archive.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "issue builder: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
