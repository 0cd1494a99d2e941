#include "app/browse_pass.h"

#include "app/browser_state.h"
#include "input/cursor.h"
#include "input/hotspots.h"
#include "input/keyboard.h"
#include "input/mouse.h"

void TrackMouse() {
    RestoreCursor();
    GetMouseState(MouseX, MouseY, LeftButton, RightButton);
    DrawCursor(MouseX, MouseY);
    BrowserState.ClickedHotspot = LeftButton == 1 ? HitTest(MouseX, MouseY) : 0;
}

// A row whose action finds nothing to do (Left on the first page) still
// ends the search: the rows after it wait for the next pass.
bool CarryOutFirstTrigger(std::span<const Trigger> table) {
    for (const Trigger& t : table) {
        if (KeyTable[t.key] != 0 || BrowserState.ClickedHotspot == t.hotspot) {
            t.action();
            return true;
        }
    }
    return false;
}
