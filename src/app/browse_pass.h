// What a pass of the menu browser and of the article reader share: the
// cursor following the mouse, and a trigger table tested in its order.
#pragma once

#include <cstdint>
#include <span>

// A row of a loop's trigger table: it holds while its key is down in the
// KeyTable or while the left button is down on its hotspot.
struct Trigger {
    uint8_t key;
    uint8_t hotspot;   // 1..9
    void (*action)();
};

// RestoreCursor, GetMouseState, DrawCursor at the mouse; then
// ClickedHotspot := the hotspot under the left button, 0 when it is up.
void TrackMouse();

// Carries out the first row whose trigger holds and looks at no other;
// false when none holds.
bool CarryOutFirstTrigger(std::span<const Trigger> table);
