/*
 * Moves palette components one fade pass at a time, without waiting or touching the DAC.
 * FadeComponent looks up a rule for a single value, while FadeColours picks it once per call and
 * runs it in place over a byte range. Both use the same four rules, so they agree on each
 * component. No state is kept between calls: progress lives in the caller's palette.
 */
#include "display/fade_rule.h"

namespace {

inline constexpr uint8_t kFullIntensity = 63;

// The four rules, cur moving towards its end by step, never past it.
uint8_t InFromBlack(uint8_t cur, uint8_t target, uint8_t step) {
    // The gap is compared before adding, so the sum can neither pass target nor wrap: cur 62,
    // target 63, step 2 leaves a gap of 1 and lands on 63.
    if (cur < target) cur = target - cur < step ? target : cur + step;
    return cur;
}
uint8_t OutToBlack(uint8_t cur, uint8_t, uint8_t step) {
    if (cur > 0) cur = cur < step ? 0 : cur - step;
    return cur;
}
uint8_t InFromWhite(uint8_t cur, uint8_t target, uint8_t step) {
    if (cur > target) cur = cur - target < step ? target : cur - step;
    return cur;
}
uint8_t OutToWhite(uint8_t cur, uint8_t, uint8_t step) {
    if (cur < kFullIntensity) cur = kFullIntensity - cur < step ? kFullIntensity : cur + step;
    return cur;
}

using Rule = uint8_t (*)(uint8_t cur, uint8_t target, uint8_t step);

constexpr Rule RuleOf(FadeKind kind) {
    switch (kind) {
    case FadeKind::kInFromBlack: return InFromBlack;
    case FadeKind::kOutToBlack: return OutToBlack;
    case FadeKind::kInFromWhite: return InFromWhite;
    case FadeKind::kOutToWhite: return OutToWhite;
    }
    return InFromBlack;
}

template <Rule rule>
void Apply(uint8_t* palette, const uint8_t* target, unsigned begin, unsigned end, uint8_t step) {
    for (unsigned i = begin; i < end; ++i) palette[i] = rule(palette[i], target[i], step);
}

}  // namespace

uint8_t FadeComponent(FadeKind kind, uint8_t cur, uint8_t target, uint8_t step) {
    return RuleOf(kind)(cur, target, step);
}

void FadeColours(FadeKind kind, uint8_t palette[768], const uint8_t target[768], uint8_t first,
                 uint8_t last, uint8_t step) {
    const unsigned begin = first * 3u;
    // Exclusive end: last 255 gives 768, while first 5 with last 4 gives 15 for both bounds, an
    // empty range.
    const unsigned end = (last + 1u) * 3u;
    switch (kind) {
    case FadeKind::kInFromBlack: Apply<InFromBlack>(palette, target, begin, end, step); break;
    case FadeKind::kOutToBlack: Apply<OutToBlack>(palette, target, begin, end, step); break;
    case FadeKind::kInFromWhite: Apply<InFromWhite>(palette, target, begin, end, step); break;
    case FadeKind::kOutToWhite: Apply<OutToWhite>(palette, target, begin, end, step); break;
    }
}
