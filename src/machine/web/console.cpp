// The console of the DOS console library: the text screen on the canvas
// for text, and the page's keyboard for keys (its make codes reach the BIOS
// handler, which buffers their characters).
#include <emscripten.h>

#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/pc/key_delivery.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/video_card.h"
#include "machine/web/web_machine.h"

namespace machine {
namespace {

// The cursor blinks every 8 frames of the 70 Hz text timing; a wait for a
// key looks again at least that often.
constexpr double kBlinkMs = 8 * 1000.0 / card::kRate70Hz;

}  // namespace

void ConsoleClear() { text::Clear(); }
void ConsoleWriteLine(std::string_view line) { text::WriteLine(line); }

bool ConsoleKeyWaiting() {
    web::ProgramPoll();
    return !keyboard::ConsoleBufferEmpty();
}

uint8_t ConsoleReadKey() {
    for (;;) {
        web::TakeInput();
        keyboard::ProgramLooked();
        if (!keyboard::ConsoleBufferEmpty()) return keyboard::ConsoleBufferTake();
        web::ShowTextScreen();
        web::WaitUntil(web::NowMs() + kBlinkMs / 2, true);
    }
}

}  // namespace machine

// The text screen as text, for the page's screen-reader copy of it: row
// 0..24 as its 80 characters in code page 437.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zindo_text_screen_row(int row) {
    static char line[machine::text::kColumns + 1];
    for (int column = 0; column < machine::text::kColumns; ++column) {
        const uint8_t c = row >= 0 && row < machine::text::kRows ? machine::text::CharacterAt(row, column) : ' ';
        line[column] = static_cast<char>(c == 0 ? ' ' : c);
    }
    line[machine::text::kColumns] = '\0';
    return line;
}
