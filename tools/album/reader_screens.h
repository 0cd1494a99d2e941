// The reader itself, run in this process on the headless machine, showing
// every screen of the issue: the real start-up with its title, then the
// menu and article pages drawn by the reader's own procedures. No mouse
// driver answers, so no cursor is drawn over the pages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "machine/headless/headless.h"

using ScreenFrame = machine::headless::Frame;

// The reader ended on its own (an archive it could not read), with its exit
// code. What it wrote on its console is its setup dialog, answered by the
// album: no part of the album's message.
struct ReaderStopped : std::runtime_error {
    explicit ReaderStopped(int code);
    int code;
};

// Runs the reader from its first instruction, with "No sound" chosen, up to
// its menu loop. title_picture receives the title screen once it has faded
// in (index 0) and each title text page once it stands whole (1..12).
// Returns with menu page 1 on the screen, as the start-up left it.
void RunStartUp(const std::function<void(int index, const ScreenFrame&)>& title_picture);

int TitleTextPageCount();

// The screen as the reader shows it once the page has faded in.
const ScreenFrame& MenuPageScreen(uint8_t page);  // page 1 is the start-up's
void OpenArticle(uint8_t article);                 // as the reader opens it
int32_t OpenArticlePageCount();
const uint8_t* OpenArticlePages();                 // its TextPage records
const ScreenFrame& ArticlePageScreen(uint8_t page);

// The reader's own export of the open article, written into folder under
// its export file name; returns that name.
std::string ExportOpenArticle(const std::filesystem::path& folder);

// Ends the session on the headless machine.
void EndReader();
