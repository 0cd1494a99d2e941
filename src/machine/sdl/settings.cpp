#include "machine/sdl/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "machine/sdl/host_folders.h"

namespace machine::sdl {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseSide(std::string_view text, int& side) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && side >= 1 &&
           side <= kMaxRememberedSide;
}

}  // namespace

bool ParseSettings(std::string_view text, WindowSettings& out, std::string& error) {
    WindowSettings settings;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string_view::npos) {
            error = where + "no '=' in '" + std::string(line) + "'";
            return false;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key == "window-size") {
            const size_t x = value.find('x');
            if (x == std::string_view::npos || !ParseSide(value.substr(0, x), settings.width) ||
                !ParseSide(value.substr(x + 1), settings.height)) {
                error = where + "window-size is WIDTHxHEIGHT, not '" + std::string(value) + "'";
                return false;
            }
        } else if (key == "full-screen") {
            if (value != "yes" && value != "no") {
                error = where + "full-screen is yes or no, not '" + std::string(value) + "'";
                return false;
            }
            settings.full_screen = value == "yes";
        } else {
            error = where + "unknown setting '" + std::string(key) + "'";
            return false;
        }
    }
    out = settings;
    return true;
}

std::string FormatSettings(const WindowSettings& settings) {
    std::string text = "# zindo: the window as it was left, read at the next start.\n";
    if (settings.width > 0 && settings.height > 0) {
        text += "window-size = " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + "\n";
    }
    text += std::string("full-screen = ") + (settings.full_screen ? "yes" : "no") + "\n";
    return text;
}

std::string SettingsPath() { return ConfigFolder() + "/zindo/settings"; }

bool LoadSettings(WindowSettings& settings, std::string& error) {
    const std::string path = SettingsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return true;
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseSettings(text.str(), settings, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveSettings(const WindowSettings& settings, std::string& error) {
    const std::string folder = ConfigFolder() + "/zindo";
    mkdir(ConfigFolder().c_str(), 0700);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = SettingsPath();
    const std::string partial = path + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << FormatSettings(settings);
        out.close();
        if (!out) {
            error = partial + ": cannot be written";
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace machine::sdl
