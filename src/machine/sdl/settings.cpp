/*
 * Reads the window settings from a small text file at the start of a run and writes them back at
 * its end without losing the lines around them. LoadSettings splits the file into a SettingsText,
 * has ParseSettings turn it into values and warnings, and keeps the text in a variable of this
 * namespace. SaveSettings copies that text, lets PutSettings replace the lines of its keys, and
 * hands the result to host::ReplaceFile. So a load has to come before a save: without it the
 * rewrite starts from an empty text, and the person's own lines are lost.
 */
#include "machine/sdl/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/host/file_replacement.h"
#include "machine/sdl/host_folders.h"

namespace machine::sdl {
namespace {

// The carriage return goes only from the end, so a file with CRLF line ends reads like one with
// LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A whole number from low to high, the text nothing else.
bool ParseNumber(std::string_view text, int low, int high, int& number) {
    // from_chars takes a minus but no plus sign and no leading blank, and it stops at the first
    // other character. Comparing end with the text's end therefore refuses "1280 " and "12a". A
    // number out of range has already been stored in number when false is returned, so callers
    // parse into temporaries.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && number >= low &&
           number <= high;
}

bool ParseSide(std::string_view text, int& side) { return ParseNumber(text, 1, kMaxRememberedSide, side); }

bool ParseCoordinate(std::string_view text, int& coordinate) {
    return ParseNumber(text, -kMaxRememberedPlace, kMaxRememberedPlace, coordinate);
}

// The key of a "key = value" line; empty for a comment, a blank line or a
// line without '='.
std::string_view KeyOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return {};
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
}

// The text as LoadSettings read it, for the rewrite at the end of the run.
SettingsText loaded;

}  // namespace

SettingsText::SettingsText(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Without a line end left, end is npos and substr takes the rest. "a\n\nb" gives "a", ""
        // and "b"; a line end closing the text adds no empty line after it.
        lines_.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
}

std::optional<std::string> SettingsText::Value(std::string_view key) const {
    std::optional<std::string> value;
    for (const std::string& line : lines_) {
        // The first '=' divides the line, as in KeyOf, so a value may itself contain '='. Each
        // match overwrites the one before, which makes the last line win.
        if (KeyOf(line) == key) value = std::string(Trim(std::string_view(line).substr(line.find('=') + 1)));
    }
    return value;
}

void SettingsText::Set(std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + " = " + std::string(value);
    // The search runs from the end because a later line overrides an earlier one when read:
    // changing the first of two duplicates would have no effect at the next start.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (KeyOf(*it) == key) {
            *it = line;
            return;
        }
    }
    lines_.push_back(line);
}

std::string SettingsText::Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

std::string Printable(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Tested before each character, so a text of exactly limit bytes gets no dots. An escape
        // is added whole and can pass the limit: 79 bytes and one "\x1B" make 83 before the "...".
        if (out.size() >= limit) return out + "...";
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // unsigned, UTF-8 text passes through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

WindowSettings ParseSettings(const SettingsText& text, std::vector<std::string>& warnings) {
    WindowSettings settings;
    int number = 0;
    for (const std::string& raw : text.Lines()) {
        // Blank lines and comments count too, so the number in a warning is the one an editor
        // shows.
        ++number;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            warnings.push_back(where + "no '=' in '" + Printable(line) + "'");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key == "window-size") {
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // Both sides are parsed before either is stored, so "1280x" changes nothing, and a
            // good window-size line further up keeps its effect. Blanks around the 'x' are
            // refused, since only the ends of the value are trimmed.
            if (x == std::string_view::npos || !ParseSide(value.substr(0, x), w) || !ParseSide(value.substr(x + 1), h)) {
                warnings.push_back(where + "window-size is WIDTHxHEIGHT, not '" + Printable(value) + "'");
                continue;
            }
            settings.width = w;
            settings.height = h;
        } else if (key == "window-place") {
            const size_t comma = value.find(',');
            int x = 0, y = 0;
            if (comma == std::string_view::npos || !ParseCoordinate(value.substr(0, comma), x) ||
                !ParseCoordinate(value.substr(comma + 1), y)) {
                warnings.push_back(where + "window-place is X,Y, not '" + Printable(value) + "'");
                continue;
            }
            settings.placed = true;
            settings.x = x;
            settings.y = y;
        } else if (key == "full-screen") {
            if (value != "yes" && value != "no") {
                warnings.push_back(where + "full-screen is yes or no, not '" + Printable(value) + "'");
                continue;
            }
            settings.full_screen = value == "yes";
        } else {
            warnings.push_back(where + "unknown setting '" + Printable(key) + "', kept as it is");
        }
    }
    return settings;
}

void PutSettings(const WindowSettings& settings, SettingsText& text) {
    if (text.Lines().empty()) {
        text = SettingsText("# zindo: the window as it was left, read at the next start.\n");
    }
    // A size of 0 means none is known; the file's window-size line, if it has one, then stays as
    // it was.
    if (settings.width > 0 && settings.height > 0) {
        text.Set("window-size", std::to_string(settings.width) + "x" + std::to_string(settings.height));
    }
    if (settings.placed) text.Set("window-place", std::to_string(settings.x) + "," + std::to_string(settings.y));
    text.Set("full-screen", settings.full_screen ? "yes" : "no");
}

WindowSettings SettingsToRemember(const WindowSettings& remembered, const WindowSettings& opened,
                                  const WindowSettings& left, bool size_given, bool full_screen_given) {
    WindowSettings kept = left;
    // For example, with 1280x960 remembered and a run opened at 640x480 by the command line,
    // leaving it at 640x480 keeps 1280x960, while resizing it to 800x600 remembers 800x600.
    if (size_given && left.width == opened.width && left.height == opened.height) {
        kept.width = remembered.width;
        kept.height = remembered.height;
    }
    if (full_screen_given && left.full_screen == opened.full_screen) kept.full_screen = remembered.full_screen;
    if (!left.placed) {
        kept.placed = remembered.placed;
        kept.x = remembered.x;
        kept.y = remembered.y;
    }
    return kept;
}

std::string SettingsPath() { return ConfigFolder() + "/zindo/settings"; }

bool LoadSettings(WindowSettings& settings, std::vector<std::string>& warnings, std::string& error) {
    // Emptied first, so that after a missing or refused file no text of an earlier load is left
    // for SaveSettings.
    loaded = SettingsText{};
    const std::string path = SettingsPath();
    // Not waiting on a FIFO, nor reading a device without end: only a
    // regular file of a settings file's size is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // settings is left untouched here, so the caller's defaults stand. A symbolic link whose
        // target is missing also ends up here.
        if (errno == ENOENT) return true;
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    std::string text;
    // The open descriptor is examined, not the path, so the answer is about the very file that is
    // read below.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
    } else if (st.st_size > off_t(kMaxSettingsBytes)) {
        error = path + ": " + std::to_string(st.st_size) + " bytes, too large for a settings file";
    } else {
        // One byte more than allowed, so a file that grew after fstat shows itself by filling the
        // buffer: 16385 bytes read are over the limit of 16384.
        char buffer[kMaxSettingsBytes + 1];
        size_t got = 0;
        // A read may return less than asked, so it repeats until end of file or a full buffer. The
        // room is tested first: a read of 0 bytes would return 0 and look like the end.
        for (ssize_t n; got < sizeof buffer && (n = read(fd, buffer + got, sizeof buffer - got)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = path + ": " + std::strerror(errno);
                break;
            }
            got += size_t(n);
        }
        if (got > kMaxSettingsBytes) error = path + ": too large for a settings file";
        text.assign(buffer, got);
    }
    close(fd);
    // Failures above are told only by this string, so the caller must pass it in empty; an old
    // message in it would make a good file count as failed.
    if (!error.empty()) return false;
    loaded = SettingsText(text);
    std::vector<std::string> found;
    settings = ParseSettings(loaded, found);
    for (const std::string& warning : found) warnings.push_back(path + ": " + warning);
    return true;
}

bool SaveSettings(const WindowSettings& settings, std::string& error) {
    const std::string folder = ConfigFolder() + "/zindo";
    if (!MakeFolders(folder, error)) return false;
    std::string path = SettingsPath();
    // A link a person put at the name (to a file they keep elsewhere) stays
    // a link: its target is what is rewritten.
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and never report one. The path
    // must be resolved before the replacement, because a rename onto a link replaces the link and
    // not its target.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        if (realpath(path.c_str(), target) == nullptr) {
            error = path + ": a symbolic link to nothing that can be written: " + std::strerror(errno);
            return false;
        }
        path = target;
    }
    // Changes go into a copy, so another save in the same run starts again from the text as it was
    // read.
    SettingsText text = loaded;
    PutSettings(settings, text);
    host::Replacement how;
    how.sync = true;
    return host::ReplaceFile(path, text.Text(), how, error);
}

}  // namespace machine::sdl
