#include "display/fade_rule.h"

inline constexpr uint8_t kFullIntensity = 63;

uint8_t FadeComponent(FadeKind kind, uint8_t cur, uint8_t target, uint8_t step) {
    switch (kind) {
    case FadeKind::kInFromBlack:
        if (cur < target) cur = target - cur < step ? target : cur + step;
        break;
    case FadeKind::kOutToBlack:
        if (cur > 0) cur = cur < step ? 0 : cur - step;
        break;
    case FadeKind::kInFromWhite:
        if (cur > target) cur = cur - target < step ? target : cur - step;
        break;
    case FadeKind::kOutToWhite:
        if (cur < kFullIntensity) cur = kFullIntensity - cur < step ? kFullIntensity : cur + step;
        break;
    }
    return cur;
}

void FadeColours(FadeKind kind, uint8_t palette[768], const uint8_t target[768], uint8_t first,
                 uint8_t last, uint8_t step) {
    for (unsigned i = first * 3u; i < (last + 1u) * 3u; ++i)
        palette[i] = FadeComponent(kind, palette[i], target[i], step);
}
