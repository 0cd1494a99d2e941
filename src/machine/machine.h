// The machine: everything the reader needs from below it, in the terms of the
// PC it was written for (BIOS and DOS calls, ports, registers, video memory,
// scan codes). The reader's own code calls nothing else of the platform.
//
// One backend implements this header per binary, chosen at link time:
// headless/ (virtual time, scripted input, frame capture) for zindo-replay,
// the tests and the benchmarks; sdl/ (a window, real keys, mouse, audio) for
// zindo; web/ (a canvas, the page's keys and mouse, an audio worklet) for
// the web page. The emulated PC every backend shares is in pc/, the music
// player in player/; backend.h is what they need from the backend.
//
// Timing model. The program runs on one thread and only ever waits here: in
// WaitRetrace, in the polls (MouseCall with AX = 3, ConsoleKeyWaiting, Poll)
// and in ConsoleReadKey. Input arrives only inside those calls, so an
// "interrupt" (a keyboard byte handed to the installed INT 9 handler) never
// splits a statement of the program's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace machine {

// The four general registers of a real-mode call, in and out.
struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};

// ---------------------------------------------------------------- video ----

// Video modes the program sets.
inline constexpr uint8_t kModeText = 0x03;    // 80x25 colour text
inline constexpr uint8_t kMode13h = 0x13;     // 320x200, 256 colours, linear
inline constexpr uint16_t kVesaMode640x480 = 0x0101;

inline constexpr size_t kVideoMemoryBytes = 1 << 20;  // 1 MB on the card
inline constexpr size_t kWindowBytes = 1 << 16;       // the 64 KB window at A000h

// INT 10h AH = 00h. Sets the mode and clears video memory (mode 13h, 03h).
void SetVideoMode(uint8_t mode);

// INT 10h AX = 1012h, BX = 0, CX = 256, ES:DX = rgb: all 256 DAC registers
// from 768 bytes of 6-bit components. Does not wait for a retrace.
void DacSetBlock(const uint8_t* rgb);

// Port 3C8h := first, then count x 3 writes of 6-bit components to port 3C9h,
// one burst that nothing interleaves. Does not wait for a retrace.
void DacPortWrite(uint8_t first, const uint8_t* rgb, uint16_t count);

// Blocks until the end of the next vertical retrace; the frame shown at that
// retrace is video memory as seen through the DAC at that instant.
void WaitRetrace();

// VESA BIOS Extension, INT 10h. Each returns AX as the BIOS leaves it
// (AL = 4Fh: function supported; AH = 00h success, 01h failure).
uint16_t VbeReturnCurrentMode();                        // 4F03h
uint16_t VbeSetMode(uint16_t mode);                     // 4F02h, BX = mode
uint16_t VbeModeInfo(uint16_t mode, uint8_t info[256]); // 4F01h, CX = mode, ES:DI = info
uint16_t VbeSetLineLength(uint16_t pixels);             // 4F06h, BL = 00h, CX = pixels

// The far call to the window function whose pointer the mode information
// block holds at bytes 0Ch (offset) and 0Eh (segment). BH = 00h sets the
// window, BL = 00h names window A, DX is the window position in granules
// (64 KB here). A pointer the BIOS did not hand out is not entered.
void VbeWindowCall(uint16_t segment, uint16_t offset, uint8_t bh, uint8_t bl, uint16_t dx);

// A000h:0000h, 64 KB. In the VESA mode it shows the selected bank of the
// 1 MB of video memory; in mode 13h the first 64 KB, whose first 64000
// bytes are the 320x200 screen. The address moves when the bank changes:
// fetch it after every bank selection.
uint8_t* VideoWindow();

// The same window, for a caller that writes no byte of it but the count
// bytes from offset on, and those before the next bank selection or retrace
// wait. A monitor comparing frames then compares only those bytes.
uint8_t* VideoWindowFor(uint16_t offset, uint16_t count);

// ------------------------------------------------------------- keyboard ----

// An INT 9 handler. It runs at "interrupt time": inside a machine call of the
// main flow, once per byte the keyboard controller holds in port 60h.
using InterruptHandler = void (*)();

// DOS 35h / 25h for INT 9. At start the vector holds the BIOS keyboard
// handler, which turns make codes that have a character into console keys.
InterruptHandler GetKeyboardVector();
void SetKeyboardVector(InterruptHandler handler);

// Port input and output for the keyboard controller (60h data, 61h
// control) and the interrupt controller (20h end of interrupt).
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// A spin on memory that interrupts change (a KeyTable entry): lets the machine
// deliver what is due. Headless: the clock moves on 100 us. Desktop: events
// are pumped and the thread sleeps briefly instead of burning a core.
void Poll();

// ---------------------------------------------------------------- mouse ----

// INT 33h. AX = 0 reset (AX = FFFFh when a driver answers), 2 hide the
// driver's cursor, 3 position and buttons (a poll: BX bit 0 left, bit 1
// right, CX x, DX y), 7 horizontal range (CX..DX), 8 vertical range.
void MouseCall(Registers& r);

// -------------------------------------------------------------- console ----
// The terminal the program was started from: the text screen and the
// console keyboard of the DOS console library.

void ConsoleClear();                        // clear, cursor to the top left
void ConsoleWriteLine(std::string_view text);  // the text, then a line end
bool ConsoleKeyWaiting();                   // a poll; does not wait
uint8_t ConsoleReadKey();                   // waits for one character, no echo
void ConsoleSetTextMode();                  // switch to 80x25 colour text (mode 3)
void ConsoleSetBreakCheck(bool on);         // Ctrl-Break check of the console library

// ------------------------------------------------------------------ DOS ----

// INT 21h 48h / 49h: memory in paragraphs of 16 bytes, addressed by segment.
bool DosAllocate(uint16_t paragraphs, uint16_t& segment);
void DosFree(uint16_t segment);
uint8_t* DosSegmentAddress(uint16_t segment);  // nullptr for a segment not held
size_t DosSegmentBytes(uint16_t segment);      // 0 for a segment not held

// INT 21h 3Dh (open for reading) and 3Ch (create or empty, for writing), as
// streams of the C library. A file that would hold the caller until some
// other party comes (a FIFO with nobody at its other end) is not waited
// for: reading it delivers nothing, creating it fails. A symbolic link at
// the name of a create is not followed: the create fails and the link and
// whatever it points at stay untouched. nullptr on failure.
std::FILE* DosOpenForReading(const char* name);
std::FILE* DosCreate(const char* name);

// Ends the process with the code. Releases whatever the backend holds
// (terminal mode, window, audio device) on every path.
[[noreturn]] void Exit(int code);

// The machine's own ways to end, beside the program's: a machine that can
// show no screen at all ends as the program does on a PC without a usable
// VESA BIOS (50); a display that goes away under an open window has a code
// of its own (51); a console whose input ended before the program's
// question was answered ends with 1.
inline constexpr int kExitNoDisplay = 50;
inline constexpr int kExitDisplayLost = 51;
inline constexpr int kExitConsoleInputEnded = 1;

// --------------------------------------------------------------- player ----

// The far call into the player code block read from the player file. The
// machine's own player stands in for that code: AX = device word at init,
// 7 start module (DX = segment of the module arena), 2 play, 3 stop.
// Registers come back as the player leaves them (AX = 255: init refused).
void PlayerEntry(const uint8_t* code_block, Registers& r);

// -------------------------------------------------------- observation -----
// What a logic probe on the bus would show: the program names the file
// operations it performs so the headless machine can trace them. The
// desktop backend ignores them.

void NoteLoad(int32_t position, uint32_t count, uint32_t got);
void NoteModule(int32_t position, int32_t length, uint32_t bytes);
void NoteExport(uint32_t bytes);

}  // namespace machine
