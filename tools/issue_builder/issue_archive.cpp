/*
 * Assembles the issue's archive and the files that go with it. ArchiveRegions gives the layout;
 * BuildArchive checks that it is gapless, then makes the font, pages, pictures and music and puts
 * each into its region through PlaceRegion, which enforces the lengths. Remarks for the user
 * collect in notes, while a source that does not fit ends the build with BuildError.
 * BuildPlayerFile and TextTablesSource work apart from the archive and return a filler file and
 * generated C++ source.
 */
#include "issue_archive.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "build_error.h"
#include "music.h"
#include "pictures.h"
#include "resources/archive.h"
#include "resources/issue_tables.h"

namespace {

constexpr uint32_t kPlayerFileBytes = 16384;

// The result refers into the vector passed in, so that vector must outlive it and stay unchanged;
// BuildArchive keeps its own copy for this reason. The names must match those in ArchiveRegions to
// the letter.
const ArchiveRegion& Region(const std::vector<ArchiveRegion>& regions, const std::string& name) {
    for (const ArchiveRegion& r : regions)
        if (r.name == name) return r;
    throw BuildError("no archive region " + name);
}

// The size is only noted here; whether the module fits is settled when PlaceRegion receives the
// data.
std::vector<uint8_t> ModuleRegion(const Module& module, const ArchiveRegion& region, std::vector<std::string>& notes) {
    std::vector<uint8_t> data = WriteModule(module);
    notes.push_back(region.name + ": \"" + module.name + "\", " + std::to_string(data.size()) + " bytes, " +
                    std::to_string(module.order.size()) + " positions");
    return data;
}

void Table(std::ostringstream& out, const uint8_t* bytes, size_t count, size_t perLine) {
    for (size_t i = 0; i < count; ++i) {
        if (i % perLine == 0) out << "\n   ";
        // The cast makes the stream print a number, as a uint8_t would go out as a character. The
        // comma after the last value is allowed in an initializer list.
        out << ' ' << static_cast<int>(bytes[i]) << ',';
    }
    out << '\n';
}

}  // namespace

// The entries must stay in order of position, because BuildArchive compares each start with the
// end of the entry before. The length of the text pages comes from the page start one past the
// last article, and picture offsets count from the start of the picture area.
std::vector<ArchiveRegion> ArchiveRegions() {
    const uint32_t pictureArea = static_cast<uint32_t>(kPictureAreaPosition);
    return {
        {"font", static_cast<uint32_t>(kFontPosition), kFontBytes},
        {"text pages", static_cast<uint32_t>(kPagesPosition), ArticlePageStart[kArticleCount] * kPageBytes},
        {"background picture", static_cast<uint32_t>(kBackgroundPosition), kBackgroundBytes},
        {"article picture 0", pictureArea + PictureDirectory[0].offset, PictureDirectory[0].size},
        {"article picture 1", pictureArea + PictureDirectory[1].offset, PictureDirectory[1].size},
        {"article picture 2", pictureArea + PictureDirectory[2].offset, PictureDirectory[2].size},
        {"title picture", static_cast<uint32_t>(kTitlePicturePosition), kTitlePictureBytes},
        {"music track 1", static_cast<uint32_t>(kTrack1Position), static_cast<uint32_t>(kTrack1Length)},
        {"music track 2", static_cast<uint32_t>(kTrack2Position), static_cast<uint32_t>(kTrack2Length)},
        {"title music", static_cast<uint32_t>(kTitleMusicPosition), static_cast<uint32_t>(kTitleMusicLength)},
    };
}

// Copies data to the start of its region. With padWithZeros shorter data is accepted, but no zeros
// are written: the tail keeps what the archive already holds, so the archive must start out
// zeroed. Without it the length must match exactly. The archive must already reach to the end of
// the region.
void PlaceRegion(std::vector<uint8_t>& archive, const ArchiveRegion& region, const std::vector<uint8_t>& data,
                 bool padWithZeros) {
    if (data.size() > region.length)
        throw BuildError(region.name + ": " + std::to_string(data.size()) + " bytes do not fit the region of " +
                         std::to_string(region.length) + " bytes at " + std::to_string(region.position));
    if (!padWithZeros && data.size() != region.length)
        throw BuildError(region.name + ": " + std::to_string(data.size()) + " bytes, the region holds exactly " +
                         std::to_string(region.length));
    std::copy(data.begin(), data.end(), archive.begin() + region.position);
}

std::vector<uint8_t> BuildArchive(const IssueText& text, const GlyphBits& font, std::vector<std::string>& notes) {
    std::vector<ArchiveRegion> regions = ArchiveRegions();
    uint32_t end = 0;
    for (const ArchiveRegion& r : regions) {
        // Starting from end = 0, this rules out gaps, overlaps and a wrong order in one
        // comparison. Together with the total checked below, it keeps every region inside the
        // archive.
        if (r.position != end) throw BuildError(r.name + ": the region does not start where the one before ends");
        end = r.position + r.length;
    }
    if (end != kArchiveBytes) throw BuildError("the regions do not fill the archive's " + std::to_string(kArchiveBytes) + " bytes");
    std::vector<uint8_t> archive(kArchiveBytes, 0);

    std::array<uint8_t, 32768> glyphs = ColouredFont(font);
    PlaceRegion(archive, Region(regions, "font"), {glyphs.begin(), glyphs.end()}, false);

    // Pages are joined in article order with nothing between them, so their total must equal the
    // region's length to the byte.
    std::vector<uint8_t> pages;
    for (const IssueArticle& a : text.articles)
        for (const TextPageRecord& page : a.pages) pages.insert(pages.end(), page.begin(), page.end());
    PlaceRegion(archive, Region(regions, "text pages"), pages, false);

    // The region's length is the size FittedPicture aims for, which is why the result can pass the
    // exact check in PlaceRegion.
    const auto picture = [&](const std::string& name, const std::function<IndexedPicture(int)>& draw) {
        const ArchiveRegion& r = Region(regions, name);
        PlaceRegion(archive, r, FittedPicture(draw, r.length, r.name, notes), false);
    };
    picture("background picture", [&](int detail) { return BackgroundPicture(font, detail); });
    for (int i = 0; i < 3; ++i)
        picture("article picture " + std::to_string(i), [i](int detail) { return ArticlePicture(i, detail); });
    picture("title picture", [&](int detail) { return TitlePicture(font, detail); });

    const ArchiveRegion& track1 = Region(regions, "music track 1");
    const ArchiveRegion& track2 = Region(regions, "music track 2");
    const ArchiveRegion& title = Region(regions, "title music");
    // Modules come out at whatever length their music needs, so they may be shorter than their
    // regions; the zeros from the archive's creation fill the rest.
    PlaceRegion(archive, track1, ModuleRegion(Track1(), track1, notes), true);
    PlaceRegion(archive, track2, ModuleRegion(Track2(), track2, notes), true);
    PlaceRegion(archive, title, ModuleRegion(TitleMusic(), title, notes), true);
    return archive;
}

std::vector<uint8_t> BuildPlayerFile() {
    const char text[] =
        "zindo music player stand-in\r\n"
        "The reader plays the issue's modules with its own player (libopenmpt);\r\n"
        "this file holds no code and is never executed.\r\n";
    std::vector<uint8_t> file(kPlayerFileBytes, 0);
    // One byte less than sizeof leaves out the terminating zero of the literal; the rest of the
    // file stays zero.
    std::memcpy(file.data(), text, sizeof text - 1);
    return file;
}

// Writes the tables as C++ source with flat lists of numbers, which fill the two-dimensional
// arrays row by row. The dimensions 5 * 1640 and 42 by 15 are spelled out in the text, so they
// must agree with the data and with the declarations in the included header.
std::string TextTablesSource(const IssueText& text) {
    std::ostringstream out;
    out << "// Generated by the issue builder from issue/: the menu pages, the export\n"
           "// names and the title texts of the sample issue. Edit the sources, not this.\n"
           "#include \"resources/issue_tables.h\"\n\n";
    out << "const uint8_t MenuPages[5 * 1640] = {";
    Table(out, text.menuPages.data(), text.menuPages.size(), 20);
    out << "};\n\nconst uint8_t ExportNameTable[42][15] = {";
    std::vector<uint8_t> names;
    for (const IssueArticle& a : text.articles) {
        // A length byte, then the name, then zeros: a name of 9 bytes gives 9, the name and 5
        // zeros. The record has room for 14 bytes of name, and it is cleared anew for each
        // article.
        uint8_t record[15] = {};
        record[0] = static_cast<uint8_t>(a.exportName.size());
        std::copy(a.exportName.begin(), a.exportName.end(), record + 1);
        names.insert(names.end(), record, record + 15);
    }
    // Fifteen values to a line put one whole record on each line.
    Table(out, names.data(), names.size(), 15);
    out << "};\n\nconst uint8_t TitleTextTable[kTitlePageCount * kTitleLinesPerPage][1 + kTitleGlyphsPerLine] = {";
    Table(out, text.titleText.data(), text.titleText.size(), 15);
    out << "};\n";
    return out.str();
}
