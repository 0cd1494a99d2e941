/*
 * Counts finished steps and shows them on standard error; StartProgress must run first, since it
 * sets the total and chooses between the terminal and log forms.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

bool on_terminal = false;
int total = 0;
int done = 0;
std::string last_stage;

}  // namespace

void StartProgress(int total_steps) {
    on_terminal = isatty(STDERR_FILENO) == 1;
    total = total_steps;
    done = 0;
    last_stage.clear();
}

void ShowProgress(const std::string& stage, const std::string& item) {
    ++done;
    if (on_terminal) {
        // A total of 0 shows 100%, which avoids a division by zero.
        std::fprintf(stderr, "\r\x1b[Kzindo-album: %3d%% [%d/%d] %s", total ? 100 * done / total : 100,
                     done, total, item.c_str());
        std::fflush(stderr);
    } else if (stage != last_stage) {
        std::fprintf(stderr, "zindo-album: %s\n", stage.c_str());
    }
    last_stage = stage;
}

void EndProgress() {
    if (on_terminal && done > 0) std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    done = 0;
}
