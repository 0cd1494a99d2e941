// The three pictures of article 42: a seascape at sunset, the Mandelbrot
// set, and mirror-free spheres on a chequered floor. Their values 0..63
// land on colours 96..159 of the screen; 255 lets the page show through.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "canvas.h"
#include "pictures.h"

namespace {

constexpr uint8_t kSeeThrough = 255;
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Scrambles the bits so that neighbouring inputs give unrelated values. The result depends on x
// alone, so the glitter is the same on every run.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

// Both ends are met exactly: step 0 gives from and step count - 1 gives to. A count of 1 takes
// from, which avoids 0 / 0.
void Ramp(IndexedPicture& p, int first, int count, const int from[3], const int to[3]) {
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
        SetColour(p, first + i, static_cast<int>(std::lround(from[0] + (to[0] - from[0]) * t)),
                  static_cast<int>(std::lround(from[1] + (to[1] - from[1]) * t)),
                  static_cast<int>(std::lround(from[2] + (to[2] - from[2]) * t)));
    }
}

// Rounded corners of the given radius are see-through.
void RoundCorners(IndexedPicture& p, int radius, uint8_t frame) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // dx and dy measure how far the pixel lies outside the rectangle inset by radius. With
            // radius 20, pixel (0, 0) has d = 28.3 and is cut away; (0, 100) has d = 20 and takes
            // the frame colour.
            int dx = std::max({radius - x, x - (kWidth - 1 - radius), 0});
            int dy = std::max({radius - y, y - (kHeight - 1 - radius), 0});
            double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            if (d > radius) Plot(p, x, y, kSeeThrough);
            else if (d > radius - 3 || x < 3 || y < 3 || x > kWidth - 4 || y > kHeight - 4) Plot(p, x, y, frame);
        }
}

// Paints back to front, each layer over the last: sky, sun, clouds, ridge, hills, sea, glitter,
// then the corners; another order would hide parts. The ramps divide the 64 colours without a gap,
// so a changed count moves the first colour of those after it.
IndexedPicture Seascape(int detail) {
    IndexedPicture p = BlankPicture(kWidth, kHeight, 0);
    const int skyTop[3] = {10, 4, 22}, skyLow[3] = {63, 34, 14};
    Ramp(p, 0, 20, skyTop, skyLow);
    const int sunIn[3] = {63, 62, 40}, sunOut[3] = {63, 40, 8};
    Ramp(p, 20, 8, sunIn, sunOut);
    const int seaNear[3] = {4, 6, 22}, seaFar[3] = {20, 12, 30};
    Ramp(p, 28, 8, seaFar, seaNear);
    const int glintHot[3] = {63, 58, 30}, glintDim[3] = {44, 20, 16};
    Ramp(p, 36, 8, glintHot, glintDim);
    const int hillFar[3] = {24, 10, 28}, hillNear[3] = {10, 4, 14};
    Ramp(p, 44, 4, hillFar, hillNear);
    const int cloudLit[3] = {63, 44, 40}, cloudDark[3] = {36, 16, 30};
    Ramp(p, 48, 8, cloudLit, cloudDark);
    const int goldHi[3] = {63, 54, 24}, goldLo[3] = {40, 26, 6};
    Ramp(p, 56, 8, goldHi, goldLo);

    const int horizon = 128;
    const double sunX = 196, sunY = 112, sunR = 30;
    const int skyBands = detail >= 2 ? 20 : 10;
    for (int y = 0; y < horizon; ++y) {
        // Integer division makes the bands: the last sky row, 127, gets 19 with 20 bands; with 10
        // it gets 9 * 2 = 18, so fewer bands still span the whole ramp.
        int band = y * skyBands / horizon * (20 / skyBands);
        FillBox(p, 0, y, kWidth - 1, y, static_cast<uint8_t>(band));
    }
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double d = std::hypot(x - sunX, y - sunY);
            if (d <= sunR) Plot(p, x, y, static_cast<uint8_t>(20 + std::min(7, static_cast<int>(d * 8 / sunR))));
        }
    // Long thin clouds across the sun.
    const struct { double x, y, w, h; } clouds[] = {
        {90, 40, 70, 5}, {230, 62, 90, 4}, {170, 92, 60, 3}, {60, 84, 40, 3}, {260, 100, 50, 2}};
    for (const auto& c : clouds)
        for (int y = static_cast<int>(c.y - c.h); y <= c.y + c.h; ++y)
            for (int x = static_cast<int>(c.x - c.w); x <= c.x + c.w; ++x) {
                double e = (x - c.x) * (x - c.x) / (c.w * c.w) + (y - c.y) * (y - c.y) / (c.h * c.h);
                // Shades run from 0 at the cloud's top through 4 in the middle; the bottom row
                // gives 8 and is clamped to 7.
                if (e <= 1.0) Plot(p, x, y, static_cast<uint8_t>(48 + std::clamp(static_cast<int>((y - c.y + c.h) * 4 / c.h), 0, 7)));
            }
    // Hills on the left, a farther ridge on the right.
    for (int x = 0; x < kWidth; ++x) {
        double near = 100 + 10 * std::sin(x / 23.0) + 6 * std::sin(x / 7.3 + 1.0) + x * 0.18;
        double far = 116 + 5 * std::sin(x / 15.0 + 2.0) - (x - 200) * 0.05;
        for (int y = static_cast<int>(far); y < horizon; ++y)
            Plot(p, x, y, 45);
        for (int y = static_cast<int>(near); y < horizon; ++y)
            Plot(p, x, y, y - near < 3 ? 46 : 47);
    }
    // The sea, darker towards the viewer, with the sun's glitter on it.
    for (int y = horizon; y < kHeight; ++y) {
        int band = 28 + (y - horizon) * 8 / (kHeight - horizon);
        FillBox(p, 0, y, kWidth - 1, y, static_cast<uint8_t>(band));
        double spread = 22 + (y - horizon) * 0.9;
        int x = static_cast<int>(sunX - spread);
        while (x < sunX + spread) {
            // x stays below 1000, so each row and column gives its own seed. The low bits set the
            // length, higher ones whether the stroke is lit (about two in three) and the gap; a
            // length of at least 2 makes the loop end.
            uint32_t h = Hash(static_cast<uint32_t>(y * 1000 + x));
            int length = 2 + static_cast<int>(h % (detail >= 3 ? 10 : 16));
            bool lit = (h >> 8) % 3 != 0;
            if (lit) {
                int shade = std::clamp(static_cast<int>(std::fabs(x - sunX) * 8 / spread), 0, 7);
                FillBox(p, x, y, x + length - 1, y, static_cast<uint8_t>(36 + shade));
            }
            x += length + static_cast<int>((h >> 12) % 5);
        }
    }
    RoundCorners(p, 20, 60);
    return p;
}

IndexedPicture Mandelbrot(int detail) {
    IndexedPicture p = BlankPicture(kWidth, kHeight, kSeeThrough);
    SetColour(p, 0, 0, 0, 6);  // the set itself
    const int c1[3] = {4, 4, 30}, c2[3] = {10, 40, 60}, c3[3] = {63, 63, 63}, c4[3] = {63, 40, 0};
    Ramp(p, 1, 21, c1, c2);
    Ramp(p, 22, 21, c2, c3);
    Ramp(p, 43, 21, c3, c4);
    const int maxIter = 256;
    const int levels = detail >= 3 ? 63 : detail == 2 ? 42 : detail == 1 ? 21 : 9;
    const double cx = -0.65, cy = 0.0, scale = 3.0 / kWidth;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double re = cx + (x - kWidth / 2 + 0.5) * scale;
            double im = cy + (y - kHeight / 2 + 0.5) * scale;
            double zr = 0, zi = 0;
            int n = 0;
            // Stopping at |z| = 16 instead of 2 makes the smoothed count below more even and keeps
            // both logarithms defined.
            while (n < maxIter && zr * zr + zi * zi < 256.0) {
                double t = zr * zr - zi * zi + re;
                zi = 2 * zr * zi + im;
                zr = t;
                ++n;
            }
            uint8_t v;
            if (n == maxIter) {
                v = 0;
            } else {
                // Turns the step count into a value without jumps: |z|² = 256 after n steps gives
                // n + 1 - 2 = n - 1, and 65536 one step later gives (n + 1) + 1 - 3, the same.
                double smooth = n + 1 - std::log2(std::log2(zr * zr + zi * zi) / 2.0);
                if (smooth < 3.0) continue;  // far outside: the page shows
                double t = std::sqrt((smooth - 3.0) / 60.0);
                int level = std::clamp(static_cast<int>(t * levels), 0, levels - 1);
                // Colour 0 stays reserved for the set. With 9 levels, level 8 gives 1 + 8 * 63 / 9
                // = 57; with 63 levels, level 62 gives 63.
                v = static_cast<uint8_t>(1 + level * 63 / levels);
            }
            Plot(p, x, y, v);
        }
    return p;
}

struct Vec { double x, y, z; };
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Unit(Vec a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

struct Sphere { Vec centre; double radius; int firstColour; int shades; };

// Solves t² + 2bt + c = 0 along the ray, a form that needs dir to have unit length. The nearer
// root is returned; -1 means a miss or a nearer root that is not in front of the origin.
double HitSphere(const Sphere& s, Vec origin, Vec dir) {
    Vec oc = origin - s.centre;
    double b = Dot(oc, dir), c = Dot(oc, oc) - s.radius * s.radius;
    double disc = b * b - c;
    if (disc < 0) return -1;
    double t = -b - std::sqrt(disc);
    return t > 1e-6 ? t : -1;
}

IndexedPicture Spheres(int detail) {
    IndexedPicture p = BlankPicture(kWidth, kHeight, kSeeThrough);
    const int lightSq[3] = {60, 58, 50}, lightSqDim[3] = {22, 20, 18};
    const int darkSq[3] = {20, 30, 44}, darkSqDim[3] = {4, 6, 12};
    Ramp(p, 0, 8, lightSqDim, lightSq);
    Ramp(p, 8, 8, darkSqDim, darkSq);
    const int redLo[3] = {12, 0, 2}, redHi[3] = {63, 36, 30};
    const int greenLo[3] = {0, 10, 4}, greenHi[3] = {36, 63, 40};
    const int blueLo[3] = {2, 4, 16}, blueHi[3] = {40, 50, 63};
    Ramp(p, 16, 16, redLo, redHi);
    Ramp(p, 32, 16, greenLo, greenHi);
    Ramp(p, 48, 15, blueLo, blueHi);
    SetColour(p, 63, 63, 63, 63);

    const int shades = detail >= 3 ? 16 : detail == 2 ? 10 : detail == 1 ? 6 : 3;
    const Sphere spheres[] = {
        {{-1.3, 1.0, 6.0}, 1.0, 16, 16},
        {{1.1, 0.8, 5.0}, 0.8, 32, 16},
        {{0.1, 0.55, 3.6}, 0.55, 48, 15},
    };
    const Vec eye{0, 1.6, -1.0};
    const Vec light = Unit(Vec{-0.6, 1.0, -0.5});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Screen rows grow downwards, hence the minus; -0.12 tilts the view down, which puts
            // the horizon near row 75, above the middle.
            Vec dir = Unit(Vec{(x - kWidth / 2 + 0.5) / 200.0, -(y - kHeight / 2 + 0.5) / 200.0 - 0.12, 1.0});
            double best = 1e9;
            const Sphere* hit = nullptr;
            for (const Sphere& s : spheres) {
                double t = HitSphere(s, eye, dir);
                if (t > 0 && t < best) { best = t; hit = &s; }
            }
            if (hit) {
                Vec point = eye + dir * best;
                Vec normal = Unit(point - hit->centre);
                double diffuse = std::max(0.0, Dot(normal, light));
                // dir points away from the eye, so light - dir lies halfway between the directions
                // to the light and to the eye.
                Vec half = Unit(light - dir);
                double spec = std::pow(std::max(0.0, Dot(normal, half)), 40);
                if (spec > 0.6) { Plot(p, x, y, 63); continue; }
                double lit = 0.15 + 0.85 * diffuse;
                int level = std::clamp(static_cast<int>(lit * shades), 0, shades - 1);
                // Spreads the levels over the sphere's own ramp: with 3 shades the red sphere uses
                // 16, 21 and 26. The blue one has 15 colours and ends at 62, leaving 63 to the
                // highlight.
                Plot(p, x, y, static_cast<uint8_t>(hit->firstColour + level * hit->shades / shades));
                continue;
            }
            // A ray this level or rising misses the floor or meets it far beyond the drawn part,
            // and the division below needs dir.y away from zero.
            if (dir.y >= -1e-3) continue;  // sky: see-through
            double t = -eye.y / dir.y;
            Vec point = eye + dir * t;
            if (point.z > 24) continue;
            // floor, not a plain cast, keeps the squares on both sides of x = 0 apart: -0.5 gives
            // -1, where a cast gives 0.
            bool lightSquare = (static_cast<int>(std::floor(point.x)) + static_cast<int>(std::floor(point.z))) % 2 == 0;
            double fade = std::clamp(1.0 - (point.z - 1.0) / 24.0, 0.0, 1.0);
            bool shadow = false;
            for (const Sphere& s : spheres)
                if (HitSphere(s, point, light) > 0) shadow = true;
            // At z = 13 fade is 0.5, which is level 4 in the light; in shadow 0.175 * 8 gives
            // level 1.
            double lit = fade * (shadow ? 0.35 : 1.0);
            int level = std::clamp(static_cast<int>(lit * 8), 0, 7);
            Plot(p, x, y, static_cast<uint8_t>((lightSquare ? 0 : 8) + level));
        }
    return p;
}

}  // namespace

// An index other than 0 and 1 gives the spheres. Each call draws the picture afresh, and detail
// does not change its size.
IndexedPicture ArticlePicture(int index, int detail) {
    switch (index) {
    case 0: return Seascape(detail);
    case 1: return Mandelbrot(detail);
    default: return Spheres(detail);
    }
}
