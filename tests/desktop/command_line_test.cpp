// zindo's command line, its settings file and the desktop's user folders:
// what a person types or edits, and what the machine makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/sdl/command_line.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/settings.h"

namespace {

using machine::sdl::CommandLine;
using machine::sdl::ConsoleChoice;
using machine::sdl::ParseCommandLine;
using machine::sdl::ScaleMode;

bool Parse(std::vector<const char*> args, CommandLine& line, std::string& error) {
    args.insert(args.begin(), "zindo");
    return ParseCommandLine(int(args.size()), args.data(), line, error);
}

TEST(CommandLine, TakesEveryOptionAndOneFolder) {
    CommandLine line;
    std::string error;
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

    ASSERT_TRUE(Parse({}, line, error));
    EXPECT_EQ(line.console, ConsoleChoice::kAutomatic);
    EXPECT_EQ(line.scale_mode, ScaleMode::kSharp);
    EXPECT_EQ(line.scale, 0);
    EXPECT_EQ(line.sound, 0);
    EXPECT_TRUE(line.issue_dir.empty());

    ASSERT_TRUE(Parse({"--console=terminal", "--", "--odd-folder"}, line, error));
    EXPECT_EQ(line.console, ConsoleChoice::kTerminal);
    EXPECT_EQ(line.issue_dir, "--odd-folder");
    ASSERT_TRUE(Parse({"--windowed", "--sound", "1"}, line, error));
    EXPECT_TRUE(line.windowed);
    EXPECT_EQ(line.sound, 1);
    ASSERT_TRUE(Parse({"-h"}, line, error));
    EXPECT_TRUE(line.help);
    ASSERT_TRUE(Parse({"--version"}, line, error));
    EXPECT_TRUE(line.version);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<const char*>> bad = {
        {"--frobnicate"}, {"-x"},           {"--scale"},         {"--scale", "0"},
        {"--scale", "17"}, {"--scale", "2x"}, {"--console"},       {"--console", "both"},
        {"--save-dir"},   {"--save-dir="},   {"--scale-mode", "smooth"}, {"--fullscreen=yes"},
        {"one", "two"},   {""},             {"--sound", "0"},    {"--sound", "6"},
        {"--sound"},      {"--sound=x"},     {"--windowed=1"},    {"--windowed", "--fullscreen"},
    };
    for (const auto& args : bad) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(args, line, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

struct SettingsCase {
    const char* text;
    bool good;
    int width, height;
    bool full_screen;
};

TEST(Settings, ReadsWhatItWritesAndRefusesDamage) {
    const SettingsCase cases[] = {
        {"", true, 0, 0, false},
        {"# a comment\n\nwindow-size = 1280x960\nfull-screen = yes\n", true, 1280, 960, true},
        {"window-size=800x600\r\nfull-screen=no\r\n", true, 800, 600, false},
        {"  full-screen = no  ", true, 0, 0, false},
        {"window-size = 1280\n", false, 0, 0, false},
        {"window-size = 0x960\n", false, 0, 0, false},
        {"window-size = 99999x960\n", false, 0, 0, false},
        {"full-screen = maybe\n", false, 0, 0, false},
        {"colour = blue\n", false, 0, 0, false},
        {"\x01\x02garbage", false, 0, 0, false},
    };
    for (const SettingsCase& c : cases) {
        machine::sdl::WindowSettings settings{7, 7, true};
        std::string error;
        EXPECT_EQ(machine::sdl::ParseSettings(c.text, settings, error), c.good) << c.text;
        if (!c.good) {
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
            EXPECT_EQ(settings.width, 7) << "nothing of a damaged file is used";
            continue;
        }
        EXPECT_EQ(settings.width, c.width) << c.text;
        EXPECT_EQ(settings.height, c.height) << c.text;
        EXPECT_EQ(settings.full_screen, c.full_screen) << c.text;
        machine::sdl::WindowSettings again;
        ASSERT_TRUE(machine::sdl::ParseSettings(machine::sdl::FormatSettings(settings), again, error));
        EXPECT_EQ(again.width, settings.width);
        EXPECT_EQ(again.height, settings.height);
        EXPECT_EQ(again.full_screen, settings.full_screen);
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
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "PICTURES", "/home/ann"), "/home/ann/Fotos");
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "DOCUMENTS", "/home/ann"), "/srv/docs");
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "MUSIC", "/home/ann"), "");
    EXPECT_EQ(machine::sdl::UserFolderIn(text, "VIDEOS", "/home/ann"), "");
}

}  // namespace
