/*
 * Turns 8-bit RGB rows into 32-bit framebuffer pixels. When no filter is needed, DrawPresentation
 * leaves the work to EnlargeRows, which writes plain blocks; otherwise it never builds the
 * enlarged picture, but takes from Taps the two source pixels each output position mixes, and
 * blends them across, then down. Its tap tables and row buffers are statics that outlive a call,
 * so calls must come one at a time. The bars around the rectangle are left untouched.
 */
#include "machine/sdl/screen_scaler.h"

#include <cstring>

namespace machine::sdl {

void EnlargeRows(const uint8_t* rgb, int w, int first_row, int end_row, int kx, int ky, uint32_t* out,
                 size_t pitch_pixels) {
    const size_t out_w = size_t(w) * size_t(kx);
    for (int y = first_row; y < end_row; ++y) {
        const uint8_t* in = rgb + size_t(y) * size_t(w) * 3;
        // Rows count from the top of the screen, so out must point at the place of row 0 even when
        // first_row is larger.
        uint32_t* line = out + size_t(y) * size_t(ky) * pitch_pixels;
        uint32_t* at = line;
        for (int x = 0; x < w; ++x, in += 3) {
            const uint32_t pixel = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
            for (int i = 0; i < kx; ++i) *at++ = pixel;
        }
        // The block's other rows are the first one again.
        for (int i = 1; i < ky; ++i) std::memcpy(line + size_t(i) * pitch_pixels, line, out_w * sizeof(uint32_t));
    }
}

}  // namespace machine::sdl

#include <algorithm>
#include <vector>

#include "machine/sdl/screen_mapping.h"

namespace machine::sdl {
namespace {

// One output position's two neighbours in the source and the second one's
// weight in 1/256: sharp bilinear, so the weight is 0 except where the
// output pixel straddles the edge between two enlarged source pixels.
struct Tap {
    int first = 0;
    int second = 0;
    uint32_t weight = 0;
};

// Two source pixels enlarged by 2 and brought to 3 outputs give positions 42, 384 and 725 in
// 1/256: the outer two lie within one block and get weight 0, the middle one mixes pixels 0 and 1
// at 128.
std::vector<Tap> Taps(int source, int k, int output) {
    std::vector<Tap> taps(size_t(std::max(output, 0)));
    const int64_t enlarged = int64_t{source} * k;
    for (int o = 0; o < output; ++o) {
        // The output pixel's centre in enlarged pixels, in 1/256, less a half.
        int64_t at = ((2 * int64_t{o} + 1) * enlarged * 256) / (2 * int64_t{output}) - 128;
        // Were the output larger than the enlarged side, its end positions would fall outside; the
        // clamp holds them on the first and last enlarged pixel.
        at = std::clamp<int64_t>(at, 0, (enlarged - 1) * 256);
        const int64_t e0 = at / 256;
        const int64_t e1 = std::min(e0 + 1, enlarged - 1);
        Tap& t = taps[size_t(o)];
        t.first = int(e0 / k);
        t.second = int(e1 / k);
        t.weight = t.first == t.second ? 0 : uint32_t(at % 256);
    }
    return taps;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    if (weight == 0) return a;
    const uint32_t keep = 256 - weight;
    // Red and blue share one multiplication: the weights add up to 256, so blue's sum stays within
    // 16 bits and cannot carry into red.
    const uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return rb | g;
}

uint32_t Pixel(const uint8_t* rgb) { return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]; }

}  // namespace

void DrawPresentation(const uint8_t* rgb, int w, int h, const Presentation& p, int first_row, int end_row,
                      uint32_t* out, size_t pitch_pixels, int& out_first, int& out_end) {
    out_first = out_end = 0;
    if (w <= 0 || h <= 0 || p.rect.w <= 0 || p.rect.h <= 0) return;
    uint32_t* origin = out + size_t(p.rect.y) * pitch_pixels + size_t(p.rect.x);
    if (!p.filtered) {
        EnlargeRows(rgb, w, first_row, end_row, p.kx, p.ky, origin, pitch_pixels);
        out_first = p.rect.y + first_row * p.ky;
        out_end = p.rect.y + end_row * p.ky;
        return;
    }
    // The tables are the same from frame to frame while the sizes are.
    static std::vector<Tap> across, down;
    static int across_key[3] = {0, 0, 0}, down_key[3] = {0, 0, 0};
    if (across_key[0] != w || across_key[1] != p.kx || across_key[2] != p.rect.w) {
        across = Taps(w, p.kx, p.rect.w);
        across_key[0] = w, across_key[1] = p.kx, across_key[2] = p.rect.w;
    }
    if (down_key[0] != h || down_key[1] != p.ky || down_key[2] != p.rect.h) {
        down = Taps(h, p.ky, p.rect.h);
        down_key[0] = h, down_key[1] = p.ky, down_key[2] = p.rect.h;
    }
    // Source rows resampled across, two at a time: consecutive output rows
    // use the same pair.
    static std::vector<uint32_t> row_a, row_b;
    row_a.resize(size_t(p.rect.w));
    row_b.resize(size_t(p.rect.w));
    // The buffers outlive the call but the picture may have changed, so each call starts with
    // neither row valid.
    int have_a = -1, have_b = -1;
    auto resample = [&](int sy, std::vector<uint32_t>& row) {
        const uint8_t* line = rgb + size_t(sy) * size_t(w) * 3;
        for (int ox = 0; ox < p.rect.w; ++ox) {
            const Tap& t = across[size_t(ox)];
            row[size_t(ox)] = Blend(Pixel(line + size_t(t.first) * 3), Pixel(line + size_t(t.second) * 3), t.weight);
        }
    };
    int first = -1, last = -1;
    for (int oy = 0; oy < p.rect.h; ++oy) {
        const Tap& t = down[size_t(oy)];
        // A second row of weight 0 adds nothing and does not count. An output row on the edge of
        // the range still blends in a source row outside it, so rgb must hold the whole screen,
        // not just the rows asked for.
        const bool reached = (t.first >= first_row && t.first < end_row) ||
                             (t.weight != 0 && t.second >= first_row && t.second < end_row);
        if (!reached) continue;
        if (first < 0) first = oy;
        last = oy;
        if (have_a != t.first) {
            // Going down, the next first row is often the last second one; swapping the buffers
            // saves resampling it.
            if (have_b == t.first) {
                row_a.swap(row_b);
                std::swap(have_a, have_b);
            } else {
                resample(t.first, row_a);
                have_a = t.first;
            }
        }
        uint32_t* line = origin + size_t(oy) * pitch_pixels;
        if (t.weight == 0) {
            std::memcpy(line, row_a.data(), size_t(p.rect.w) * sizeof(uint32_t));
            continue;
        }
        if (have_b != t.second) {
            resample(t.second, row_b);
            have_b = t.second;
        }
        for (int ox = 0; ox < p.rect.w; ++ox) line[ox] = Blend(row_a[size_t(ox)], row_b[size_t(ox)], t.weight);
    }
    // When no output row was reached, the range stays the empty 0..0 set at the top.
    if (first >= 0) {
        out_first = p.rect.y + first;
        out_end = p.rect.y + last + 1;
    }
}

}  // namespace machine::sdl
