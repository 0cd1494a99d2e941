// The issue's texts read from their sources under issue/ (the format is
// described in issue/FORMAT.md): the articles' pages, titles and export
// names, the five menu pages and the title pages, all as glyph codes in
// the records the program reads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/issue_tables.h"

inline constexpr size_t kMaxTitleColumns = 60;

using TextPageRecord = std::array<uint8_t, 1640>;

struct IssueArticle {
    bool placeholder = false;            // no source yet: a stand-in of the right length
    std::vector<uint8_t> title;          // glyph codes, as the menu line shows them
    std::vector<uint8_t> exportName;     // glyph codes: base name and ".txt"
    std::vector<TextPageRecord> pages;
    std::vector<bool> widePages;         // marked "@wide": may fill all 80 columns
};

struct IssueText {
    std::vector<IssueArticle> articles;                       // article a at a - 1
    std::array<uint8_t, kMenuPageCount * 1640> menuPages{};   // MenuPages
    std::array<uint8_t, kTitlePageCount * kTitleLinesPerPage * 15> titleText{};  // TitleTextTable
};

// Lines (1-based) of each menu page that open an article, in ascending
// article order.
extern const std::vector<int> kMenuLinkLines[kMenuPageCount];

// Reads everything under issueDir. pageStart is the issue's ArticlePageStart
// table; every article must have exactly its page count. A missing source
// gets a placeholder, reported in notes; a faulty one throws a BuildError.
IssueText ReadIssueText(const std::filesystem::path& issueDir, const uint16_t pageStart[43],
                        std::vector<std::string>& notes);

// The parsers behind ReadIssueText, one source text each; name is the file
// named in messages.
IssueArticle ParseArticle(const std::string& text, const std::string& name, int pageCount);
std::array<uint8_t, 1640> ParseMenuPage(const std::string& text, const std::string& name, int page,
                                        const std::vector<IssueArticle>& articles);
std::array<uint8_t, kTitlePageCount * kTitleLinesPerPage * 15> ParseTitleText(const std::string& text,
                                                                        const std::string& name);

// Every page of the articles and the menu against the layout rules of
// page_layout.h; a fault names the article or menu page and the line.
std::vector<std::string> IssueLayoutFaults(const IssueText& issue);

// Checks the 42 export names together: pattern, distinct, exactly two
// ending in glyph ABh (the one-half sign).
void CheckExportNames(const std::vector<IssueArticle>& articles);
