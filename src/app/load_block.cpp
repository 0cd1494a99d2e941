// The archive loads the program cannot go on without: a failed read ends it.
#include "app/load_block.h"

#include "app/startup.h"
#include "resources/archive.h"

uint32_t LoadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count) {
    const BlockRead read = ReadBlock(name, destination, position, count);
    if (read.failed) FatalError();
    return read.got;
}
