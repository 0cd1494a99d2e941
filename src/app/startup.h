// The program's entry: the start-up order, the browsing phase, the shutdown.
// Both binaries call it once the machine is ready; it never returns.
#pragma once

[[noreturn]] void ProgramMain();
