// The program's entry: the start-up order, the browsing phase, the shutdown,
// and the fatal end a failed archive read takes.
// Both binaries call it once the machine is ready; it never returns.
#pragma once

[[noreturn]] void ProgramMain();

// Text mode, "Fatal system error.", the bell line, exit code 10.
[[noreturn]] void FatalError();
