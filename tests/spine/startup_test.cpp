/*
 * Holds two of the program's named exit codes to fixed numbers.
 */
#include <gtest/gtest.h>

#include "app/exit_codes.h"

TEST(ExitCodes, TableValues) {
    EXPECT_EQ(kExitArchiveIo, 10);
    EXPECT_EQ(kExitVesaTooOld, 52);
}
