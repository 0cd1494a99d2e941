// The terminal the program was started from, as the console of a DOS
// program: keys read raw, one byte at a time, without echo and without
// waiting for a line; the text screen is standard output. When standard
// input is no terminal (a pipe, a file), its bytes are the keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::terminal {

// Puts a terminal on standard input into raw key mode and remembers how it
// was. Break keys become plain keys (Ctrl-C is byte 3): the console
// library's break check is what decides about them, not the terminal.
void Open();

// Puts the terminal back as Open found it; discards keys typed but never
// read, so they do not spill into the shell. Safe in a signal handler and
// safe to call more than once.
void Restore();

enum class Read { kKey, kNone, kEnded };

// One key if one arrives within timeout_ms (0: do not wait, -1: wait until
// one arrives, the input ends or a signal interrupts). kEnded once the
// input is at its end (end of file, a terminal hung up); it stays ended.
Read ReadKey(uint8_t& key, int timeout_ms);

// True when a key can be read without waiting. An input at its end has
// none: other keyboards (a window's) may still give keys.
bool KeyReady();

// The text screen: a line and its end; clearing (only a terminal is
// cleared: a file or pipe gets nothing).
void WriteLine(std::string_view text);
void Clear();

}  // namespace machine::terminal
