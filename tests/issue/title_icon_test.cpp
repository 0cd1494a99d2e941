// The desktop's icons cut from the title picture: the square the screen
// shows, colours as the DAC shows them, sizes and rounded corners.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas.h"
#include "pictures.h"
#include "title_icon.h"

namespace {

const uint8_t* Pixel(const IconImage& icon, int x, int y) {
    return &icon.rgba[(static_cast<size_t>(y) * icon.size + x) * 4];
}

// Left half of the square (columns 0..119) colour 1, right half
// (120..239) colour 2, the strip the square leaves out (240..319) colour 3:
// an icon that takes the wrong columns, or the picture's full width, shows
// the wrong split or the third colour.
IndexedPicture SplitPicture() {
    IndexedPicture p = BlankPicture(320, 200, 1);
    FillBox(p, 120, 0, 239, 199, 2);
    FillBox(p, 240, 0, 319, 199, 3);
    SetColour(p, 1, 63, 0, 0);
    SetColour(p, 2, 0, 0, 63);
    SetColour(p, 3, 0, 63, 0);
    return p;
}

TEST(TitleIcon, EverySizeIsTheSquareTheScreenShowsInTheDacsColours) {
    const IndexedPicture split = SplitPicture();
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const IconImage icon = TitleIcon(split, size);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = Pixel(icon, x, y);
                ASSERT_EQ(p[1], 0) << x << "," << y;  // nothing of the strip outside the square
                // 63 is shown as 255, not 252; the sizes are even, so no
                // pixel straddles the split.
                ASSERT_EQ(p[0], x < size / 2 ? 255 : 0) << x << "," << y;
                ASSERT_EQ(p[2], x < size / 2 ? 0 : 255) << x << "," << y;
            }
    }
}

TEST(TitleIcon, CornersAreTransparentAndTheMiddleOpaque) {
    const IndexedPicture split = SplitPicture();
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const IconImage icon = TitleIcon(split, size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            // At 16 pixels the curve still grazes the corner pixel.
            EXPECT_LE(Pixel(icon, x, y)[3], size < 22 ? 16 : 0);
        for (auto [x, y] : {std::pair{size / 2, 0}, {0, size / 2}, {size / 2, size / 2}, {size - 1, size / 2}})
            EXPECT_EQ(Pixel(icon, x, y)[3], 255);
    }
}

// Each icon pixel is the mean of the picture's pixels it covers, so the
// icon's mean colour is the square's at every size, down to 16 pixels and
// up to 256: no pixel counted twice, none left out.
TEST(TitleIcon, KeepsTheMeanColourOfTheTitlePicture) {
    const IndexedPicture title = TitlePicture(GlyphBits{}, kMostDetail);
    double expected[3] = {0, 0, 0};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x)
            for (int c = 0; c < 3; ++c) {
                const int dac = title.palette[title.pixels[y * 320 + x] * 3 + c] >> 2;
                expected[c] += ((dac << 2) | (dac >> 4)) / (240.0 * 200.0);
            }
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const IconImage icon = TitleIcon(title, size);
        double mean[3] = {0, 0, 0};
        for (int i = 0; i < size * size; ++i)
            for (int c = 0; c < 3; ++c) mean[c] += icon.rgba[i * 4 + c] / static_cast<double>(size * size);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], expected[c], 0.5) << "component " << c;
    }
}

}  // namespace
