// The page around the program: its clock, the waits that give the thread
// back to the browser, the queue of input events the page's listeners fill,
// and the end of a run. The page's side is web/page/reader.js, reached as
// Module.page.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/pc/key_delivery.h"
#include "machine/pc/key_map.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/video_card.h"
#include "machine/web/web_machine.h"

// clang-format off
EM_ASYNC_JS(void, web_wait_until, (double deadline_ms, int wake_on_input), {
    await Module.page.waitUntil(deadline_ms, wake_on_input !== 0);
});

// 1 when the page's animation frame took the retrace before its time.
EM_ASYNC_JS(int, web_wait_for_retrace, (double deadline_ms), {
    return await Module.page.waitForRetrace(deadline_ms);
});

// Kind 1: a key (fields[0] = 1 down, 0 up; name = KeyboardEvent.code).
// Kind 2: the pointer (fields = x, y in screen pixels, buttons). 0: none left.
EM_JS(int, web_take_event, (int* fields, char* name, int name_bytes), {
    const e = Module.page.takeEvent();
    if (!e) return 0;
    if (e.kind === 1) {
        HEAP32[fields >> 2] = e.down ? 1 : 0;
        stringToUTF8(e.code, name, name_bytes);
    } else {
        HEAP32[fields >> 2] = e.x;
        HEAP32[(fields >> 2) + 1] = e.y;
        HEAP32[(fields >> 2) + 2] = e.buttons;
    }
    return e.kind;
});

EM_JS(void, web_ended, (int code), { Module.page.ended(code); });

// Why the page could not give the program a file (the file and the HTTP
// status, a line break, the folder), into line; its length in bytes, 0
// when the page knows of no failure.
EM_JS(int, web_failed_read, (const char* name, char* line, int line_bytes), {
    const why = Module.page.failedRead(UTF8ToString(name));
    stringToUTF8(why, line, line_bytes);
    return lengthBytesUTF8(why);
});

// Never settles: the program's stack stays where Exit left it until the
// page lets go of this run.
EM_ASYNC_JS(void, web_suspend_for_good, (), { await new Promise(() => {}); });
// clang-format on

namespace machine::web {
namespace {

constexpr int kEventKey = 1;
constexpr int kEventPointer = 2;

}  // namespace

double NowMs() { return emscripten_get_now(); }

void WaitUntil(double deadline_ms, bool wake_on_input) {
    ShowDueFrame();
    web_wait_until(deadline_ms, wake_on_input ? 1 : 0);
}

bool WaitForRetrace(double deadline_ms) {
    ShowDueFrame();
    return web_wait_for_retrace(deadline_ms) != 0;
}

void TakeInput() {
    int fields[3] = {};
    char name[32] = {};
    for (;;) {
        const int kind = web_take_event(fields, name, sizeof name);
        if (kind == 0) return;
        if (kind == kEventKey) {
            const uint16_t usage = keymap::UsageOfCodeName(name);
            if (usage != 0) keyboard::DeliverKey(usage, fields[0] != 0);
        } else if (kind == kEventPointer) {
            MouseEvent(fields[0], fields[1], static_cast<uint16_t>(fields[2]));
        }
    }
}

void Halt(int code) {
    // The keyboard and the sound go back as a DOS exit leaves them; the
    // canvas keeps its last picture.
    keyboard::RestoreBiosKeyboard();
    CloseSound();
    // The program says only "Fatal system error." of a file it could not
    // read; the page knows which file it was and what the server answered.
    if (code != 0 && !card::GraphicsMode()) {
        for (const std::string& name : FailedReads()) {
            char why[512] = {};
            if (web_failed_read(name.c_str(), why, sizeof why) <= 0) continue;
            std::string_view rest(why);
            while (!rest.empty()) {
                const size_t end = rest.find('\n');
                text::WriteLine(rest.substr(0, std::min<size_t>(end, text::kColumns)));
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            }
        }
    }
    ShowTextScreen();
    web_ended(code);
    web_suspend_for_good();
    __builtin_unreachable();
}

}  // namespace machine::web

namespace machine {

// The browser has no Ctrl-Break to check.
void ConsoleSetBreakCheck(bool) {}

void Exit(int code) { web::Halt(code); }

// The page keeps no record of file operations; an export, once written, is
// offered as a download (files.cpp).
void NoteLoad(int32_t, uint32_t, uint32_t) {}
void NoteModule(int32_t, int32_t, uint32_t) {}

}  // namespace machine

namespace machine::backend {

void Trace(std::string_view) {}

}  // namespace machine::backend
