// The read of one region of the resource archive. Every load opens,
// positions, reads and closes the file again; no handle stays open between
// loads.
#include "resources/archive.h"

#include <cstdio>

#include "machine/machine.h"

BlockRead ReadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count) {
    // The DOS read takes a 16-bit count.
    const uint32_t wanted = count & 0xFFFF;

    // A failed open fails every later step; the error state is looked at
    // once, after the close. Reading at or past the end delivers nothing
    // and is no error, nor is a read that delivers less than asked.
    bool failed = true;
    size_t got = 0;
    if (std::FILE* file = machine::DosOpenForReading(name)) {
        failed = std::fseek(file, position, SEEK_SET) != 0;
        if (!failed) {
            got = std::fread(destination, 1, wanted, file);
            failed = std::ferror(file) != 0;
        }
        failed = (std::fclose(file) != 0) || failed;
    }
    machine::NoteLoad(position, wanted, static_cast<uint32_t>(got));
    return {static_cast<uint32_t>(got), failed};
}
