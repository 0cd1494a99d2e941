// The mode switch and the retrace wait the program paces itself by.
#pragma once

#include <cstdint>

void SetVideoMode(uint8_t mode);
void WaitRetrace(uint16_t n);
