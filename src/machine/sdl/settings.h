// The window as it was left, kept between runs in a small text file a
// person can read and edit ($XDG_CONFIG_HOME/zindo/settings):
//
//   window-size = 1280x960
//   full-screen = no
//
// A damaged file is reported in one line and ignored; it never ends a run.
#pragma once

#include <string>
#include <string_view>

namespace machine::sdl {

struct WindowSettings {
    int width = 0;  // 0: no size remembered
    int height = 0;
    bool full_screen = false;
};

inline constexpr int kMaxRememberedSide = 16384;

// The settings a text gives; false with "line N: why" in error when one
// of its lines is not understood (nothing of it is then used).
bool ParseSettings(std::string_view text, WindowSettings& settings, std::string& error);
std::string FormatSettings(const WindowSettings& settings);

std::string SettingsPath();

// False with a one-line reason when the file exists but is damaged or
// unreadable; a missing file is no fault (the defaults, true).
bool LoadSettings(WindowSettings& settings, std::string& error);
// Written whole or not at all (a new file renamed over the old one).
bool SaveSettings(const WindowSettings& settings, std::string& error);

}  // namespace machine::sdl
