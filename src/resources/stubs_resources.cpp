// Empty stand-ins for the resource procedures that later work fills in.
#include "resources/archive.h"

uint32_t LoadBlock(const char*, uint8_t*, int32_t, uint32_t) { return 0; }
void LoadModuleData(const char*, int32_t, int32_t) {}
void FatalError() { for (;;) {} }
