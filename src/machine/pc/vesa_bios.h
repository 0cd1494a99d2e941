// The card's VESA BIOS Extension (the four VBE calls of machine.h, in
// vesa_bios.cpp) and the faults it can be made to have, so the program's
// answers to a missing or broken BIOS can be tried.
#pragma once

namespace machine::vesa {

// One call each fails: presence (4F03h does not answer 4Fh), mode (4F02h
// refuses 0101h), info (4F01h refuses), line length (4F06h refuses).
enum class Fault { kNone, kPresence, kMode, kInfo, kLineLength };

// The fault from now on; a card out of reset has none.
void SetFault(Fault fault);

}  // namespace machine::vesa
