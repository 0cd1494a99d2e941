// Saves the open article as a plain text file: every line of every page,
// trailing blanks cut, the glyph codes unchanged, lines ended by CR LF.
#include "app/article_export.h"

#include <cstdio>
#include <cstring>

#include "app/browser_state.h"
#include "machine/machine.h"
#include "resources/issue_lookups.h"
#include "resources/page_format.h"

namespace {
constexpr uint8_t kHalfSign = 0xAB;  // "½" in code page 437
}  // namespace

// The names are DOS names in code page 437, plain ASCII but for the
// byte ABh that two of them end their base name with; it becomes "½" in
// UTF-8 (C2h BDh) so that the file shows under the name the issue meant.
void ExportFileName(const uint8_t record[15], char (&name)[kExportFileNameBytes]) {
    const size_t length = record[0] < kExportNameBytes ? record[0] : kExportNameBytes;
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = record[1 + i];
        if (b == kHalfSign) {
            name[n++] = '\xC2';
            name[n++] = '\xBD';
        } else {
            name[n++] = static_cast<char>(b);
        }
    }
    name[n] = '\0';
}

namespace {

// A name is one file in the current directory: no directory part, and not
// the directory itself or its parent.
bool NameStaysHere(const char* name) {
    return name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// The kept characters of a line run from column 0 to the last column in
// 1..79 that is neither 0 nor a space; column 0 is always written, whatever
// it holds, and never looked at.
size_t KeptLength(const uint8_t* characters) {
    size_t k = kColumnsPerLine - 1;
    while (k > 0 && (characters[k] == 0 || characters[k] == ' ')) --k;
    return k + 1;
}

}  // namespace

// Errors are silent and the reader goes on: after the first failed write
// nothing more is written, and what was written stays on the disk. The
// stream is unbuffered so that every write reaches the file at once and the
// count of bytes written is what the file holds.
void ExportArticle(uint8_t article) {
    char name[kExportFileNameBytes];
    ExportFileName(ExportNameRecord(article), name);
    uint32_t written = 0;
    std::FILE* file = NameStaysHere(name) ? machine::DosCreate(name) : nullptr;
    if (file != nullptr) {
        std::setvbuf(file, nullptr, _IONBF, 0);
        const uint8_t last = static_cast<uint8_t>(BrowserState.ArticlePageCount - 1);
        bool failed = false;
        for (uint32_t p = 0; p <= last && !failed; ++p) {
            for (uint32_t r = 0; r < kLinesPerPage && !failed; ++r) {
                uint8_t line[kColumnsPerLine + 2];
                const uint8_t* characters = ArticleBuffer + PageCharOffset(p + 1, r, 0);
                const size_t kept = KeptLength(characters);
                std::memcpy(line, characters, kept);
                line[kept] = '\r';
                line[kept + 1] = '\n';
                const size_t put = std::fwrite(line, 1, kept + 2, file);
                written += static_cast<uint32_t>(put);
                failed = put != kept + 2;
            }
        }
        std::fclose(file);
    }
    machine::NoteExport(written);
}
