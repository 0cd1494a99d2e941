// The window as it was left, kept between runs in a small text file a
// person can read and edit ($XDG_CONFIG_HOME/zindo/settings):
//
//   # my laptop
//   window-size = 1280x960
//   window-place = 320,60
//   full-screen = no
//
// The file is the person's as much as the reader's: a rewrite changes the
// values of the keys it sets and keeps every other line (comments, blank
// lines, keys it does not know, values it could not read) as it was. A
// line not understood is said in one warning and ignored; it never ends a
// run. A symbolic link at the name is followed, for reading and writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine::sdl {

struct WindowSettings {
    int width = 0;  // 0: no size remembered
    int height = 0;
    bool full_screen = false;
    // Where the person put the window out of full screen: the top-left
    // corner of its inside (what SDL reports, without the window manager's
    // frame), in the desktop's coordinates, which may be negative on a
    // display left of or above the first.
    bool placed = false;  // false: no place remembered, the window opens centred
    int x = 0;
    int y = 0;
};

inline constexpr int kMaxRememberedSide = 16384;
// A place is at most this far from the desktop's origin either way.
inline constexpr int kMaxRememberedPlace = 65536;
// A settings file is a few lines; anything much larger is not one.
inline constexpr size_t kMaxSettingsBytes = 16 * 1024;

// The lines of a settings file, "key = value" among others.
class SettingsText {
public:
    explicit SettingsText(std::string_view text = {});

    // The value of the last line setting key, trimmed; none when no line does.
    std::optional<std::string> Value(std::string_view key) const;
    // The last line setting key gets the value (its spacing kept as
    // "key = value"); without one, a line is added at the end.
    void Set(std::string_view key, std::string_view value);

    const std::vector<std::string>& Lines() const { return lines_; }
    std::string Text() const;  // every line ended by a line end

private:
    std::vector<std::string> lines_;
};

// The settings a text gives. Each line not understood (no '=', a key not
// known, a value out of range) is one warning "line N: why", its text
// shown with control bytes escaped; the rest is used.
WindowSettings ParseSettings(const SettingsText& text, std::vector<std::string>& warnings);

// The text with the settings written into it, every other line kept.
void PutSettings(const WindowSettings& settings, SettingsText& text);

// What a run leaves to be remembered: the window as the person left it
// (resized, switched to full screen and back, moved: left.placed only when
// the person moved it), except what the command line set for this run
// alone (--scale's size, --fullscreen, --windowed) while the person did not
// change it; that keeps what was remembered, as does a window not moved.
WindowSettings SettingsToRemember(const WindowSettings& remembered, const WindowSettings& opened,
                                  const WindowSettings& left, bool size_given, bool full_screen_given);

std::string SettingsPath();

// A text fit to show on a terminal: control bytes and DEL as \xNN, cut to
// limit bytes with "..." after.
std::string Printable(std::string_view text, size_t limit = 80);

// Reads the settings file. False with a one-line reason when it exists but
// cannot be used at all (not a regular file, too large, unreadable): the
// reader then leaves it as it is. A missing file is no fault (the
// defaults, true). The text is kept for SaveSettings.
bool LoadSettings(WindowSettings& settings, std::vector<std::string>& warnings, std::string& error);
// Writes the settings into the text LoadSettings read (or a new one): a new
// file renamed over the old one, or over a symbolic link's target.
bool SaveSettings(const WindowSettings& settings, std::string& error);

}  // namespace machine::sdl
