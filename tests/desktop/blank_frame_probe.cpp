// A small program on the desktop machine that writes the palette in a
// retrace's blank, and after it: the frame shown for that retrace holds
// the first write (a VGA scans out what the blank left), not the second,
// which waits for the next retrace. Run in a window by blank_frame.py;
// exit 0 when every frame was as it should be, 1 with a line on what was not.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/sdl/sdl_machine.h"

namespace {

constexpr uint8_t kBlack[3] = {0, 0, 0};
constexpr uint8_t kWhite[3] = {63, 63, 63};
constexpr uint8_t kRed[3] = {63, 0, 0};

// The program's polls for a few milliseconds, as a key wait spins: past
// any blank, and no retrace comes while the program does not wait for one.
void PollAWhile() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
    while (std::chrono::steady_clock::now() < until) machine::Poll();
}

// The shown frame's first pixel, 8-bit RGB.
bool Shows(const char* what, uint8_t r, uint8_t g, uint8_t b) {
    int w = 0, h = 0;
    const std::vector<uint8_t>* rgb = nullptr;
    if (!machine::sdl::ShownFrame(w, h, rgb) || w != 320 || h != 200) {
        std::printf("%s: no 320x200 frame shown\n", what);
        return false;
    }
    const uint8_t* p = rgb->data();
    if (p[0] != r || p[1] != g || p[2] != b) {
        std::printf("%s: the frame shows %02x%02x%02x, want %02x%02x%02x\n", what, p[0], p[1], p[2], r, g, b);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    machine::sdl::Start(argc, argv);
    machine::SetVideoMode(machine::kMode13h);
    std::memset(machine::VideoWindow(), 1, 320 * 200);
    machine::DacPortWrite(1, kBlack, 1);
    machine::WaitRetrace();
    machine::WaitRetrace();
    PollAWhile();
    bool good = Shows("at rest", 0, 0, 0);
    machine::WaitRetrace();
    machine::DacPortWrite(1, kWhite, 1);  // in the blank
    PollAWhile();
    good = Shows("a palette written in the blank", 255, 255, 255) && good;
    machine::DacPortWrite(1, kRed, 1);  // after it
    PollAWhile();
    good = Shows("a palette written after the blank", 255, 255, 255) && good;
    machine::WaitRetrace();
    PollAWhile();
    good = Shows("the next retrace", 255, 0, 0) && good;
    machine::Exit(good ? 0 : 1);
}
