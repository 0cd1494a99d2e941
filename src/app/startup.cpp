// The spine: start-up strictly in order, the browser, the shutdown.
#include "app/startup.h"

#include <cstring>

#include "app/browser_state.h"
#include "app/exit_codes.h"
#include "app/load_block.h"
#include "app/menu_browser.h"
#include "app/title_sequence.h"
#include "display/fades.h"
#include "display/frame_buffer.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "input/cursor.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "machine/machine.h"
#include "resources/archive.h"
#include "resources/pcx.h"
#include "sound/module_load.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"

namespace {

// Colours 48..254 start white: the menu rows' fill colours and everything
// above them; 0..47 keep the background's palette and 255 stays black.
void WhitenUpperColours() {
    std::memset(PaletteBuffer + 48 * 3, 63, 207 * 3);
}

void StartUp() {
    ClearKeyTable();  // the console library starts with its break check on
    machine::ConsoleSetBreakCheck(false);

    QuickSetup();
    LoadModuleData(kArchiveName, kTitleMusicPosition, kTitleMusicLength);
    AllocatePictureScratch();
    LoadFont();
    TitleSequence();
    SetVideoMode(machine::kMode13h);
    LoadModuleData(kArchiveName, kTrack1Position, kTrack1Length);

    InitVesa();
    ClearPalette();
    SetDacBlock();
    ClearScreen();
    InitBrowserState();
    const uint32_t got = LoadBlock(kArchiveName, PictureScratch, kBackgroundPosition, kBackgroundBytes);
    DecodePcxToScreen(0, 0, 0, 255, 0, 0, 640, 480, 640, PictureScratch,
                      static_cast<uint16_t>(kBackgroundBytes), 255, got);
    WhitenUpperColours();
    PlayerStartModule();
    PlayerPlay();
    FadeInFromBlack(0, 255, 2, 1);
    SetMouseRange(0, 0, 639, 479);
    HideMouse();
    GetMouseState(MouseX, MouseY, LeftButton, RightButton);
    DrawCursor(MouseX, MouseY);
    DrawMenuPage(BrowserState.MenuPage);
    InstallKeyboard();
}

[[noreturn]] void ShutDown() {
    RemoveKeyboard();
    FadeOutToBlack(0, 255, 2, 1);
    FreeBuffers();
    machine::ConsoleSetTextMode();
    PlayerStop();
    PlayerRelease();
    machine::ConsoleSetBreakCheck(true);
    machine::Exit(kExitNormal);
}

}  // namespace

void FatalError() {
    // Reached also while browsing: the keyboard goes back to the console
    // and the music stops, or both would outlive the program.
    if (KeyboardHandlerInstalled()) RemoveKeyboard();
    SetVideoMode(machine::kModeText);
    machine::ConsoleWriteLine(kMessageArchiveIo);
    machine::ConsoleWriteLine(kMessageBell);
    PlayerStop();
    machine::Exit(kExitArchiveIo);
}

void ProgramMain() {
    StartUp();
    RunMenuBrowser();
    ShutDown();
}
