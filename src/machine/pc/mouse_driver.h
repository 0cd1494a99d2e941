// The mouse driver on INT 33h (machine::MouseCall, in mouse_driver.cpp), as
// both backends have it: the range the program set and the clamping to it.
// The pointer itself, and whether a mouse answers at all, come from the
// backend (backend.h).
#pragma once

namespace machine::mouse {

// As before the driver's first reset.
void Reset();

}  // namespace machine::mouse
