// Saves the open article as a plain text file in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>

void ExportArticle(uint8_t article);

// The name under which an ExportNameTable record's file is created: its
// bytes as they stand, with ABh ("½" in code page 437) written in UTF-8.
inline constexpr size_t kExportNameBytes = 14;
inline constexpr size_t kExportFileNameBytes = 2 * kExportNameBytes + 1;
void ExportFileName(const uint8_t record[15], char (&name)[kExportFileNameBytes]);
