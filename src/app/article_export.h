// Saves the open article as a plain text file in the current directory.
#pragma once

#include <cstdint>

void ExportArticle(uint8_t article);
