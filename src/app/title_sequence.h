// The 320x200 title with its music and cycling text pages.
#pragma once

void TitleSequence();
