// The four fades of the palette, paced by the retrace.
#pragma once

#include <cstdint>

void FadeInFromBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToBlack(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeInFromWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
void FadeOutToWhite(uint8_t first, uint8_t last, uint8_t step, uint8_t retraces);
