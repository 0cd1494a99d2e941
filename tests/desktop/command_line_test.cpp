// zindo's command line, its settings file and the desktop's user folders:
// what a person types or edits, and what the machine makes of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/sdl/command_line.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/settings.h"
#include "support/temp_dir.h"

namespace {

using machine::sdl::CommandLine;
using machine::sdl::ConsoleChoice;
using machine::sdl::ParseCommandLine;
using machine::sdl::ScaleMode;

// Puts the program's name in front, as main's argv has it, so a test gives only the words a person
// types. The vector is a copy, so the caller's list stays as it was. No null pointer follows the
// last word, as one would in main's argv, so the parser has to stop at the count.
bool Parse(std::vector<const char*> args, CommandLine& line, std::string& error) {
    args.insert(args.begin(), "zindo");
    return ParseCommandLine(int(args.size()), args.data(), line, error);
}

TEST(CommandLine, TakesEveryOptionAndOneFolder) {
    CommandLine line;
    std::string error;
    // Values come both ways here, as the next word ("--scale", "3") and after an equals sign
    // ("--sound=5"), and the one bare word is the folder. A failed parse ends the test, since the
    // checks below read what it filled in.
    ASSERT_TRUE(Parse({"--fullscreen", "--scale", "3", "--console", "window", "--save-dir", "/tmp/out",
                       "--scale-mode=integer", "--sound=5", "issue"},
                      line, error))
        << error;
    EXPECT_TRUE(line.full_screen);
    EXPECT_EQ(line.scale, 3);
    EXPECT_EQ(line.console, ConsoleChoice::kWindow);
    EXPECT_EQ(line.save_dir, "/tmp/out");
    EXPECT_EQ(line.scale_mode, ScaleMode::kInteger);
    EXPECT_EQ(line.issue_dir, "issue");
    EXPECT_EQ(line.sound, 5);
    EXPECT_FALSE(line.windowed);
    EXPECT_FALSE(line.help);

    // The same line is parsed into again, still holding scale 3, sound 5 and "issue" from above.
    // An empty command line must bring back the defaults, so a parse may not add to what it finds.
    // Zero lies outside both ranges a person can give, 1 to 16 and 1 to 5, so it can stand for
    // "not given".
    ASSERT_TRUE(Parse({}, line, error));
    EXPECT_EQ(line.console, ConsoleChoice::kAutomatic);
    EXPECT_EQ(line.scale_mode, ScaleMode::kSharp);
    EXPECT_EQ(line.scale, 0);
    EXPECT_EQ(line.sound, 0);
    EXPECT_TRUE(line.issue_dir.empty());

    // Without the "--" the last word would be refused as an unknown option; after it, the word is
    // the folder, dashes and all.
    ASSERT_TRUE(Parse({"--console=terminal", "--", "--odd-folder"}, line, error));
    EXPECT_EQ(line.console, ConsoleChoice::kTerminal);
    EXPECT_EQ(line.issue_dir, "--odd-folder");
    ASSERT_TRUE(Parse({"--windowed", "--sound", "1"}, line, error));
    EXPECT_TRUE(line.windowed);
    EXPECT_EQ(line.sound, 1);
    // Asking for help is a successful parse with a flag set, not an error, so the caller has to
    // look at the flag itself. The same goes for --version.
    ASSERT_TRUE(Parse({"-h"}, line, error));
    EXPECT_TRUE(line.help);
    ASSERT_TRUE(Parse({"--version"}, line, error));
    EXPECT_TRUE(line.version);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // The numbers stand just outside the ranges: 0 and 17 for a scale of 1 to 16, 0 and 6 for a
    // sound of 1 to 5. "2x" begins with a good number, so the whole word has to be read. An empty
    // word is no folder, a second folder is one too many, an option without a value refuses one,
    // and --windowed contradicts --fullscreen.
    const std::vector<std::vector<const char*>> bad = {
        {"--frobnicate"}, {"-x"},           {"--scale"},         {"--scale", "0"},
        {"--scale", "17"}, {"--scale", "2x"}, {"--console"},       {"--console", "both"},
        {"--save-dir"},   {"--save-dir="},   {"--scale-mode", "smooth"}, {"--fullscreen=yes"},
        {"one", "two"},   {""},             {"--sound", "0"},    {"--sound", "6"},
        {"--sound"},      {"--sound=x"},     {"--windowed=1"},    {"--windowed", "--fullscreen"},
    };
    for (const auto& args : bad) {
        // Both are new for each case, so a message left by an earlier refusal cannot pass for this
        // one's.
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(args, line, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

// A value that is none of those an option takes is told with them.
TEST(CommandLine, AValueNotTakenIsToldWithWhatIsTaken) {
    // The messages are compared whole, so a change to the wording or to a range in the parser has
    // to be made here too. An empty value is still quoted, as ''.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--console", "both"}, "--console takes window or terminal, not 'both'"},
        {{"--scale-mode=smooth"}, "--scale-mode takes sharp or integer, not 'smooth'"},
        {{"--console="}, "--console takes window or terminal, not ''"},
        {{"--scale", "17"}, "--scale takes a whole number from 1 to 16, not '17'"},
        {{"--sound=0"}, "--sound takes a whole number from 1 to 5, not '0'"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.args, line, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

// One settings file and what must come of it. A width and height of 0 mean that no size was taken;
// the line numbers in warned count from 1 and stand in the order of the warnings.
struct SettingsCase {
    const char* text;
    int width, height;
    bool full_screen;
    std::vector<int> warned;  // the lines said to be not understood
};

// Each line not understood is one warning and is ignored; the rest is
// used. Control bytes in a warning are escaped, never sent raw.
TEST(Settings, UseWhatTheyUnderstandAndWarnOnceALine) {
    // A size is taken whole or not at all: "1280" and "0x960" both leave 0 and 0, not the half
    // that could be read. A bad line does not stop the reading, so the good line after it still
    // counts. Comments, blank lines and carriage returns before the newline bring no warning.
    const SettingsCase cases[] = {
        {"", 0, 0, false, {}},
        {"# a comment\n\nwindow-size = 1280x960\nfull-screen = yes\n", 1280, 960, true, {}},
        {"window-size=800x600\r\nfull-screen=no\r\n", 800, 600, false, {}},
        {"  full-screen = no  ", 0, 0, false, {}},
        {"window-size = 1280\nfull-screen = yes\n", 0, 0, true, {1}},
        {"window-size = 0x960\n", 0, 0, false, {1}},
        {"window-size = 99999x960\n", 0, 0, false, {1}},
        {"full-screen = maybe\nwindow-size = 640x480\n", 640, 480, false, {1}},
        {"colour = blue\nwindow-size = 800x600\n", 800, 600, false, {1}},
        {"\x01\x02garbage\n\x1b[31m = red\n", 0, 0, false, {1, 2}},
    };
    for (const SettingsCase& c : cases) {
        std::vector<std::string> warnings;
        const machine::sdl::WindowSettings settings = machine::sdl::ParseSettings(machine::sdl::SettingsText(c.text), warnings);
        EXPECT_EQ(settings.width, c.width) << c.text;
        EXPECT_EQ(settings.height, c.height) << c.text;
        EXPECT_EQ(settings.full_screen, c.full_screen) << c.text;
        // The loop below uses the warning's index on c.warned too, so with more warnings than
        // expected it would read past that list's end; the test stops here instead.
        ASSERT_EQ(warnings.size(), c.warned.size()) << c.text;
        for (size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].rfind("line " + std::to_string(c.warned[i]) + ": ", 0), 0u) << warnings[i];
            // Where char is signed, a byte of 0x80 or more would be negative and fail the
            // comparison; the cast leaves only the control bytes below 0x20 to fail.
            for (char ch : warnings[i]) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << warnings[i];
        }
    }
}

// A rewrite sets the reader's keys and keeps every other line as it was:
// comments, blank lines, keys it does not know, in their places.
TEST(Settings, ARewriteKeepsWhatThePersonWrote) {
    // A key already there is rewritten in its place, with the spacing made even, and a missing one
    // is added at the end. Of a key given twice only the last line changes: "yes" and "yes" become
    // "yes" and "no". That fits the reader, which takes the last line of a repeated key. Only an
    // empty file gets the heading comment.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "# zindo: the window as it was left, read at the next start.\nwindow-size = 800x600\nfull-screen = no\n"},
        {"# my laptop\nwindow-size=1280x960\n\ncolour = blue\n",
         "# my laptop\nwindow-size = 800x600\n\ncolour = blue\nfull-screen = no\n"},
        {"full-screen = yes\n# later\nfull-screen = yes\n", "full-screen = yes\n# later\nfull-screen = no\nwindow-size = 800x600\n"},
    };
    for (const auto& c : cases) {
        machine::sdl::SettingsText text(c.before);
        // No place is given here, so none of the expected texts gains a window-place line.
        machine::sdl::PutSettings({800, 600, false}, text);
        EXPECT_EQ(text.Text(), c.after) << c.before;
    }
}

// The window's place: two whole numbers, negative left of or above the
// first display; anything else is one warning and no place.
TEST(Settings, AWindowPlaceIsTwoCoordinates) {
    // The flag tells a window at 0,0 from one with no place, as both leave x and y at 0. When the
    // key is repeated the last line wins, so 0,0 and then 10,20 gives 10,20 without a warning. The
    // form is strict: a space after the comma, a plus sign or a third number spoils the line.
    const struct {
        const char* text;
        bool placed;
        int x, y;
        bool warned;
    } cases[] = {
        {"window-place = 320,60\n", true, 320, 60, false},
        {"window-place=-1366,-20\r\n", true, -1366, -20, false},
        {"window-place = 0,0\nwindow-place = 10,20\n", true, 10, 20, false},
        {"window-place = 320\n", false, 0, 0, true},
        {"window-place = 320x60\n", false, 0, 0, true},
        {"window-place = 320, 60\n", false, 0, 0, true},
        {"window-place = ,60\n", false, 0, 0, true},
        {"window-place = 70000,0\n", false, 0, 0, true},
        {"window-place = 1,2,3\n", false, 0, 0, true},
        {"window-place = +5,5\n", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        const machine::sdl::WindowSettings settings =
            machine::sdl::ParseSettings(machine::sdl::SettingsText(c.text), warnings);
        EXPECT_EQ(settings.placed, c.placed) << c.text;
        EXPECT_EQ(settings.x, c.x) << c.text;
        EXPECT_EQ(settings.y, c.y) << c.text;
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.text;
    }
}

// A place is written only when there is one, beside the size in a new
// file, in its own line's place in a person's.
TEST(Settings, APlaceIsWrittenWhereThePersonKeepsIt) {
    // In the last case there is no place to write, so even a line the reader would not understand
    // stays as the person left it. In the second the place stays above the size, since the
    // person's order counts and not that of a new file.
    const struct {
        const char* before;
        machine::sdl::WindowSettings settings;
        const char* after;
    } cases[] = {
        {"", {800, 600, false, true, -20, 40},
         "# zindo: the window as it was left, read at the next start.\nwindow-size = 800x600\n"
         "window-place = -20,40\nfull-screen = no\n"},
        {"# top left\nwindow-place = 0,0\nwindow-size = 640x480\n", {800, 600, true, true, 5, 6},
         "# top left\nwindow-place = 5,6\nwindow-size = 800x600\nfull-screen = yes\n"},
        {"window-place = wherever\n", {800, 600, false, false, 0, 0},
         "window-place = wherever\nwindow-size = 800x600\nfull-screen = no\n"},
    };
    for (const auto& c : cases) {
        machine::sdl::SettingsText text(c.before);
        machine::sdl::PutSettings(c.settings, text);
        EXPECT_EQ(text.Text(), c.after) << c.before;
    }
}

// Only what the person did in the window is remembered: a size or a full
// screen the command line chose for the run keeps what was remembered.
TEST(Settings, TheCommandLinesWindowIsNotRemembered) {
    using machine::sdl::WindowSettings;
    // Size and full screen are judged apart, each by its own flag. A value the command line gave
    // is kept only if the window was left with another than it opened with: --scale 16 opens at
    // 10240x7680, and left so the remembered 1280x960 stays, but --scale 2 resized to 900x700
    // gives 900x700. A value not given is taken as it was left. A given size does not hold back a
    // new place.
    const struct {
        const char* what;
        WindowSettings remembered, opened, left;
        bool size_given, full_screen_given;
        WindowSettings kept;
    } cases[] = {
        {"--scale 16, left as it opened", {1280, 960, false}, {10240, 7680, false}, {10240, 7680, false}, true, false,
         {1280, 960, false}},
        {"--scale 2, then resized", {1280, 960, false}, {1280, 960, false}, {900, 700, false}, true, false,
         {900, 700, false}},
        {"--fullscreen, left so", {1280, 960, false}, {1280, 960, true}, {1280, 960, true}, false, true,
         {1280, 960, false}},
        {"--windowed, full screen remembered", {640, 480, true}, {640, 480, false}, {640, 480, false}, false, true,
         {640, 480, true}},
        {"--windowed, then Alt+Enter", {640, 480, false}, {640, 480, false}, {640, 480, true}, false, true,
         {640, 480, true}},
        {"nothing given, resized", {1280, 960, false}, {1280, 960, false}, {700, 500, true}, false, false,
         {700, 500, true}},
        // A place only when the person moved the window.
        {"placed, not moved", {1280, 960, false, true, 30, 40}, {1280, 960, false}, {1280, 960, false}, false,
         false, {1280, 960, false, true, 30, 40}},
        {"placed, moved", {1280, 960, false, true, 30, 40}, {1280, 960, false}, {1280, 960, false, true, 300, 4},
         false, false, {1280, 960, false, true, 300, 4}},
        {"no place, not moved", {1280, 960, false}, {1280, 960, false}, {1280, 960, false}, false, false,
         {1280, 960, false}},
        {"--scale 2, moved", {1280, 960, false, true, 30, 40}, {1280, 960, false}, {1280, 960, false, true, 9, 9},
         true, false, {1280, 960, false, true, 9, 9}},
    };
    for (const auto& c : cases) {
        const WindowSettings kept =
            machine::sdl::SettingsToRemember(c.remembered, c.opened, c.left, c.size_given, c.full_screen_given);
        EXPECT_EQ(kept.width, c.kept.width) << c.what;
        EXPECT_EQ(kept.height, c.kept.height) << c.what;
        EXPECT_EQ(kept.full_screen, c.kept.full_screen) << c.what;
        EXPECT_EQ(kept.placed, c.kept.placed) << c.what;
        EXPECT_EQ(kept.x, c.kept.x) << c.what;
        EXPECT_EQ(kept.y, c.kept.y) << c.what;
    }
}

TEST(UserFolders, ReadAsTheDesktopWritesThem) {
    const std::string text =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
        "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
        "XDG_MUSIC_DIR=\"relative/not/allowed\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    // The file names this folder twice and the later line wins, with $HOME replaced by the home
    // folder passed in.
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "PICTURES", "/home/ann"), "/home/ann/Fotos");
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "DOCUMENTS", "/home/ann"), "/srv/docs");
    // A relative path and a kind the file does not name give the same empty answer, so a caller
    // cannot tell them apart.
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "MUSIC", "/home/ann"), "");
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "VIDEOS", "/home/ann"), "");
}

// The environment's XDG_<KIND>_DIR comes before user-dirs.dirs, when it
// names a folder by an absolute path; a relative one is ignored.
TEST(UserFolders, TheEnvironmentsVariableComesFirst) {
    testsupport::TempDir home;
    std::filesystem::create_directories(home.path() / ".config");
    std::filesystem::create_directories(home.path() / "FromFile");
    std::filesystem::create_directories(home.path() / "FromEnv");
    home.WriteFile(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n");
    setenv("HOME", home.path().c_str(), 1);
    // This variable, when set, takes the place of ~/.config in the search for user-dirs.dirs, so
    // one from the tester's own desktop would hide the file written above.
    unsetenv("XDG_CONFIG_HOME");
    // Each of these falls back to the file: unset, empty, relative, and absolute but naming no
    // folder. FromEnv does exist under the home folder, so it is refused for being relative and
    // not for being missing.
    const struct {
        const char* variable;  // nullptr: unset
        std::string want;
    } cases[] = {
        {nullptr, home.Path("FromFile")},
        {"", home.Path("FromFile")},
        {"FromEnv", home.Path("FromFile")},
        {"/no/such/folder", home.Path("FromFile")},
    };
    for (const auto& c : cases) {
        // Unset and empty are different states of the environment, and setenv may not be given a
        // null value, so the null case needs its own call.
        if (c.variable) setenv("XDG_DOCUMENTS_DIR", c.variable, 1); else unsetenv("XDG_DOCUMENTS_DIR");
        EXPECT_EQ(machine::sdl::UserFolder("DOCUMENTS"), c.want) << (c.variable ? c.variable : "(unset)");
    }
    // An absolute path to a folder that exists is the one form that beats the file.
    setenv("XDG_DOCUMENTS_DIR", home.Path("FromEnv").c_str(), 1);
    EXPECT_EQ(machine::sdl::UserFolder("DOCUMENTS"), home.Path("FromEnv"));
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run after this one.
    unsetenv("XDG_DOCUMENTS_DIR");
}

// Folders missing on the way are made, each 0700; a file in the way is said.
TEST(UserFolders, MissingFoldersAreMadeOnTheWay) {
    testsupport::TempDir home;
    std::string error;
    EXPECT_TRUE(machine::sdl::MakeFolders(home.Path("a/b/c"), error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "a/b/c"));
    // The comparison is exact: a folder made with the common 0755 would fail, as group and others
    // must have no rights at all.
    EXPECT_EQ(std::filesystem::status(home.path() / "a").permissions(), std::filesystem::perms::owner_all);
    // Asking again for folders that exist succeeds, so a caller need not look first.
    EXPECT_TRUE(machine::sdl::MakeFolders(home.Path("a/b/c"), error)) << "made already";
    home.WriteFile("file", "x");
    // A plain file stands where a folder is needed, so "d" cannot be made below it, and the
    // message has to carry the path.
    EXPECT_FALSE(machine::sdl::MakeFolders(home.Path("file/d"), error));
    EXPECT_NE(error.find(home.Path("file")), std::string::npos) << error;
}

}  // namespace
