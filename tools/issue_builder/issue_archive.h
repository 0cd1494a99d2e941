// Assembling the issue: the archive "zelkofru.n" region by region, the
// player file "frunzelk.o", and the program's text tables as C++ source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font_rom.h"
#include "issue_sources.h"

struct ArchiveRegion {
    std::string name;
    uint32_t position;
    uint32_t length;
};

// The archive's regions in file order; they cover it without gaps.
std::vector<ArchiveRegion> ArchiveRegions();

// pictureBytes: the three article pictures' file sizes, from the issue's
// picture directory, checked against the regions.
std::vector<uint8_t> BuildArchive(const IssueText& text, const GlyphBits& font, std::vector<std::string>& notes);

// 16384 bytes: our player stands in for the code this file held, so it
// says what it is and is zero after that.
std::vector<uint8_t> BuildPlayerFile();

// The definitions of MenuPages, ExportNameTable and TitleTextTable.
std::string TextTablesSource(const IssueText& text);

// The region's data, or a BuildError naming it when it is longer; shorter
// data is padded with zeros (music modules end before their region does).
void PlaceRegion(std::vector<uint8_t>& archive, const ArchiveRegion& region, const std::vector<uint8_t>& data,
                 bool padWithZeros);
