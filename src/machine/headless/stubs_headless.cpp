// Stand-in for the headless machine until its real implementation lands.
#include <cstdio>
#include <cstdlib>

#include "machine/backend.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"

namespace machine {
namespace {
// VideoWindow hands out the start of this array whatever bank was asked for, since VbeWindowCall
// does nothing.
uint8_t video[kVideoMemoryBytes];
void BiosKeyboard() {}
// Starts at a handler that does nothing, so a caller that saves the vector and later restores it
// holds a callable function, not null.
InterruptHandler vector = BiosKeyboard;
}  // namespace
void SetVideoMode(uint8_t) {}
void DacSetBlock(const uint8_t*) {}
void DacPortWrite(uint8_t, const uint8_t*, uint16_t) {}
void WaitRetrace() {}
// 0x004F is the VBE status for a call that is supported and succeeded.
uint16_t VbeReturnCurrentMode() { return 0x004F; }
uint16_t VbeSetMode(uint16_t) { return 0x004F; }
uint16_t VbeModeInfo(uint16_t, uint8_t*) { return 0x004F; }
uint16_t VbeSetLineLength(uint16_t) { return 0x004F; }
void VbeWindowCall(uint16_t, uint16_t, uint8_t, uint8_t, uint16_t) {}
uint8_t* VideoWindow() { return video; }
InterruptHandler GetKeyboardVector() { return vector; }
void SetKeyboardVector(InterruptHandler h) { vector = h; }
uint8_t InPort(uint16_t) { return 0; }
void OutPort(uint16_t, uint8_t) {}
void Poll() {}
// Zero in AX is how the DOS mouse reset call says that no driver is installed.
void MouseCall(Registers& r) { r.ax = 0; }
void ConsoleClear() {}
// The precision bounds the print, as a string_view need not end in a zero byte.
void ConsoleWriteLine(std::string_view text) { std::printf("%.*s\n", int(text.size()), text.data()); }
// With a key reported at every call, a loop that waits for one ends at once.
bool ConsoleKeyWaiting() { return true; }
uint8_t ConsoleReadKey() { return '5'; }
void ConsoleSetTextMode() {}
void ConsoleSetBreakCheck(bool) {}
void Exit(int code) { std::fflush(stdout); std::exit(code); }
void PlayerEntry(const uint8_t*, Registers&) {}
void NoteLoad(int32_t, uint32_t, uint32_t) {}
void NoteModule(int32_t, int32_t, uint32_t) {}
void NoteExport(uint32_t) {}
}  // namespace machine
