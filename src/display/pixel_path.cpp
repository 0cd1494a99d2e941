// The x86-64 pixel paths are built only where the compiler can
// build a function for an instruction set the build does not assume (GCC
// and Clang on x86-64 ELF); the web build and other processors have only
// the plain one.
#include "display/pixel_path.h"

namespace {

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
bool ProcessorHas(PixelPath path) {
    __builtin_cpu_init();
    switch (path) {
        case PixelPath::kPlain:
            return true;
        case PixelPath::kAvx2:
            return __builtin_cpu_supports("avx2") != 0;
        case PixelPath::kAvx512:
            // The masks of byte-wide lanes (BW), the byte permutes (VBMI),
            // byte compress and expand (VBMI2) and the bit gathers (BMI2)
            // the block decoder is built of.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }
    return false;
}
#else
bool ProcessorHas(PixelPath path) { return path == PixelPath::kPlain; }
#endif

PixelPath Quickest() {
    if (ProcessorHas(PixelPath::kAvx512)) return PixelPath::kAvx512;
    if (ProcessorHas(PixelPath::kAvx2)) return PixelPath::kAvx2;
    return PixelPath::kPlain;
}

PixelPath& Chosen() {
    static PixelPath chosen = Quickest();
    return chosen;
}

}  // namespace

bool PixelPathSupported(PixelPath path) { return ProcessorHas(path); }

PixelPath CurrentPixelPath() { return Chosen(); }

bool ChoosePixelPath(PixelPath path) {
    if (!ProcessorHas(path)) return false;
    Chosen() = path;
    return true;
}
