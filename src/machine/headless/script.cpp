// The replay script: one timed event per line.
//
//   <ms> key <name-or-code> down|up
//   <ms> type <text>
//   <ms> mouse <x> <y> [left] [right]
//   <ms> shot <file.png>
//   <ms> close
//   <ms> signal TERM|HUP
#include <signal.h>

#include <charconv>
#include <vector>

#include "machine/headless/headless_state.h"
#include "machine/pc/scan_codes.h"

namespace machine::headless {
namespace {

// A carriage return counts as a blank, so words split the same way in scripts with CR LF line
// ends.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A word of the script as a usage error echoes it: cut to a length that
// fits a line, control bytes shown as \xNN, never sent raw to a terminal.
std::string Shown(std::string_view word) {
    // The limit counts bytes of the word, not of the output: forty control bytes come out as 160
    // characters.
    constexpr size_t kShownBytes = 40;
    std::string out;
    for (const char ch : word.substr(0, kShownBytes)) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test below as a
        // control byte; as unsigned, UTF-8 text goes through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High digit first: byte 0x1B gives 1 and then 11, shown as \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return word.size() > kShownBytes ? out + "..." : out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; rest keeps what follows the single space after it.
std::string_view NextWord(std::string_view& rest) {
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    // Taken before rest moves on. Nothing left gives an empty word, which the callers read as a
    // missing argument or the end of the line.
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    // Just one blank goes, because the text of a type event starts right here: "100 type  hi" with
    // two blanks types " hi".
    if (!rest.empty()) rest.remove_prefix(1);
    return word;
}

// A decimal number, or hexadecimal after 0x when hex is allowed.
bool ParseNumber(std::string_view text, uint64_t max, bool hex, uint64_t& value) {
    int base = 10;
    // A bare "0x" is too short for the prefix, so it is read as decimal and fails at the x.
    if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole word must be digits: "12ms" stops early, "-5" gives no number at all, and a number
    // too big for 64 bits sets ec. On false, value may already have been changed.
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

bool ParseKey(std::string_view rest, Event& e, std::string& why) {
    const std::string_view name = NextWord(rest);
    const std::string_view action = NextWord(rest);
    if (name.empty() || action.empty() || !Trim(rest).empty()) {
        why = "expected: key <name-or-code> down|up";
        return false;
    }
    KeyName key;
    uint64_t code = 0;
    // Names go first, so a word the key table knows is never read as a code. A code is 0 to 255,
    // such as 0x1C or 28, and leaves e.extended as it was.
    if (KeyByName(name, key)) {
        e.code = key.code;
        e.extended = key.extended;
    } else if (ParseNumber(name, 0xFF, true, code)) {
        e.code = uint8_t(code);
    } else {
        why = "unknown key '" + Shown(name) + "'";
        return false;
    }
    if (action == "down") {
        e.down = true;
    } else if (action == "up") {
        e.down = false;
    } else {
        why = "expected down or up, not '" + Shown(action) + "'";
        return false;
    }
    return true;
}

bool ParseMouse(std::string_view rest, Event& e, std::string& why) {
    uint64_t x = 0, y = 0;
    // Each NextWord call moves rest on, and || keeps the order, so x is read before y. A missing
    // coordinate is an empty word, which ParseNumber refuses; the limit makes the casts below
    // lossless.
    if (!ParseNumber(NextWord(rest), 0xFFFF, false, x) || !ParseNumber(NextWord(rest), 0xFFFF, false, y)) {
        why = "expected: mouse <x> <y> [left] [right]";
        return false;
    }
    e.x = uint16_t(x);
    e.y = uint16_t(y);
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        // A button named twice fails this test and ends in the error branch; the two may come in
        // either order.
        if (word == "left" && !e.left) {
            e.left = true;
        } else if (word == "right" && !e.right) {
            e.right = true;
        } else {
            why = "unexpected '" + Shown(word) + "' after the mouse position";
            return false;
        }
    }
    return true;
}

// Reads the time and the event's name, then hands the remainder to that event's own rules. On
// false, why holds the reason without a line number, which LoadScript puts in front, and e may be
// partly filled.
bool ParseLine(std::string_view line, Event& e, std::string& why) {
    std::string_view rest = line;
    uint64_t ms = 0;
    const std::string_view time = NextWord(rest);
    // The bound is the largest count of milliseconds that still fits 64 bits once multiplied by
    // 1000 below.
    if (!ParseNumber(time, UINT64_MAX / 1000, false, ms)) {
        why = "expected a time in milliseconds, not '" + Shown(time) + "'";
        return false;
    }
    e.time_us = ms * 1000;
    const std::string_view command = NextWord(rest);
    if (command == "key") {
        e.kind = Event::Kind::kKey;
        return ParseKey(rest, e, why);
    }
    if (command == "type") {
        e.kind = Event::Kind::kType;
        // Not trimmed, unlike the other events: blanks at either end are typed too, and a single
        // blank is a valid text.
        e.text = std::string(rest);
        if (e.text.empty()) {
            why = "type needs a text";
            return false;
        }
        return true;
    }
    if (command == "mouse") {
        e.kind = Event::Kind::kMouse;
        return ParseMouse(rest, e, why);
    }
    if (command == "shot") {
        e.kind = Event::Kind::kShot;
        // The whole remainder is the name, so a file name may have blanks inside it.
        e.text = std::string(Trim(rest));
        if (e.text.empty()) {
            why = "shot needs a file name";
            return false;
        }
        return true;
    }
    if (command == "close") {
        e.kind = Event::Kind::kClose;
        if (!Trim(rest).empty()) {
            why = "close takes nothing after it";
            return false;
        }
        return true;
    }
    if (command == "signal") {
        e.kind = Event::Kind::kSignal;
        const std::string_view name = Trim(rest);
        if (name == "TERM") {
            e.signal = SIGTERM;
        } else if (name == "HUP") {
            e.signal = SIGHUP;
        } else {
            why = "signal takes TERM or HUP, not '" + Shown(name) + "'";
            return false;
        }
        return true;
    }
    why = command.empty() ? "an event is missing after the time" : "unknown event '" + Shown(command) + "'";
    return false;
}

}  // namespace

// Parses everything before it queues anything, so a script with an error in its last line leaves
// no events behind. An empty text is a valid script without events.
bool LoadScript(std::string_view text, std::string& error) {
    std::vector<Event> parsed;
    uint64_t last_us = 0;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // A comment runs to the line's end; blanks before it belong to it.
        const size_t hash = line.find('#');
        // The cut comes before any parsing, so a # cannot be part of a typed text or a file name.
        if (hash != std::string_view::npos) {
            line = line.substr(0, hash);
            while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
        }
        // Just the line end's carriage return goes here, not the blanks before it, which may
        // belong to a typed text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Trim(line).empty()) continue;
        Event e;
        e.line = number;
        std::string why;
        if (!ParseLine(line, e, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // Equal times pass, so several events can share one moment; they are queued in the order
        // of their lines.
        if (e.time_us < last_us) {
            error = "line " + std::to_string(number) + ": time goes back";
            return false;
        }
        last_us = e.time_us;
        parsed.push_back(std::move(e));
    }
    for (Event& e : parsed) QueueEvent(std::move(e));
    return true;
}

}  // namespace machine::headless
