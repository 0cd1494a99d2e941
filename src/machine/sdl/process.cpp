// The process around the program: start, signals, and the one way out that
// gives back everything the machine took.
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/host/dos_files.h"
#include "machine/pc/signal_end.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/saves.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/terminal_console.h"

namespace machine::sdl {
namespace {

volatile sig_atomic_t ending_signal = 0;
struct sigaction saved_interrupt;
bool interrupt_ignored = false;
bool released = false;
bool display_lost = false;
Configuration configuration;

constexpr char kArchiveName[] = "zelkofru.n";

// The issue's folder when none is named: the current directory when the
// issue is there (the original ran beside its files), else the sample
// issue beside the program (a build tree), else where the install put it,
// found from the program's own folder first (an install under any prefix).
std::string DefaultIssueFolder() {
    if (IsFile(kArchiveName)) return "";
    const std::string program = ProgramFolder();
    if (!program.empty()) {
        for (const std::string& folder : {program, program + "/" + ZINDO_DATA_DIR_FROM_BIN})
            if (IsFile(folder + "/" + kArchiveName)) return folder;
    }
    return ZINDO_DATA_DIR;
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR};

// The thread that holds the real-time class, 0 while none does.
volatile sig_atomic_t realtime_thread = 0;
// The process's CPU time limit (ulimit -t) when the class was taken, in
// seconds: its SIGXCPU ends the run like any other.
rlim_t cpu_limit_s = RLIM_INFINITY;

// RealtimeKit hands out the real-time class only under a bound on the CPU
// time a real-time thread may take without blocking (RLIMIT_RTTIME, which
// SDL sets for it): at the bound's soft value the kernel sends SIGXCPU, at
// its hard one SIGKILL. A burst of work that long (a slow or stopped
// machine, a debugger's single steps) costs the thread its class, not the
// run: it goes back to the ordinary policy, which the bound does not count.
bool GiveUpRealTime() {
    const pid_t thread = realtime_thread;
    if (thread == 0) return false;
    if (cpu_limit_s != RLIM_INFINITY) {
        struct timespec used;
        if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0 || rlim_t(used.tv_sec) >= cpu_limit_s) return false;
    }
    struct sched_param ordinary = {};
    if (sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary) != 0) return false;
    realtime_thread = 0;
    return true;
}

void OnEndingSignal(int sig) {
    if (sig == SIGXCPU && GiveUpRealTime()) return;
    ending_signal = sig;
}

// A crash still gives the terminal back before the usual report of the
// fault (a core, or the sanitizer's): the previous action is put back and
// the fault happens again on return, or the abort is raised again.
struct sigaction saved_crash[32];
void OnCrash(int sig) {
    terminal::Restore();
    sigaction(sig, &saved_crash[sig], nullptr);
    if (sig == SIGABRT) raise(sig);
}

void Catch(int sig, void (*handler)(int), struct sigaction* saved) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait is interrupted and looks at the signal
    sigaction(sig, &action, saved);
}

// A retrace is a deadline, and the waits for it are short and regular.
// Where the user may (a real-time limit, as audio users are often given,
// or root), the thread that waits takes the lowest real-time priority:
// measured beside one busy program per core, that keeps the shown frames
// within 0.3 ms of the period, where even the highest niceness leaves them
// 4 ms late at the 99th percentile. The waits block between retraces, so
// this costs no core, and threads started later (SDL's audio thread) start
// with the ordinary policy. A reader started with a lower priority on
// purpose (nice) keeps it.
void AskForPromptWakeUps() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0 || nice > 0) return;
    struct rlimit cpu;
    if (getrlimit(RLIMIT_CPU, &cpu) == 0) cpu_limit_s = cpu.rlim_cur;
    struct sched_param lowest = {};
    lowest.sched_priority = sched_get_priority_min(SCHED_RR);
    // An ordinary user's session (no real-time limit) asks RealtimeKit
    // over D-Bus through SDL, as desktop programs do, for the same lowest
    // priority: below the sound server's threads, which RealtimeKit serves
    // too. SDL asks for this one thread alone, where a hint would make its
    // audio thread real-time as well. Where neither grants it the thread
    // keeps the ordinary policy.
    if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &lowest) == 0 ||
        SDL_LinuxSetThreadPriorityAndPolicy(gettid(), SDL_THREAD_PRIORITY_LOW, SCHED_RR) == 0)
        realtime_thread = gettid();
}

}  // namespace

const Configuration& Config() { return configuration; }

void Start(int argc, const char* const* argv) {
    CommandLine line;
    ReadCommandLine(argc, argv, line);
    const bool on_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    configuration.window_console = line.console == ConsoleChoice::kWindow ||
                                   (line.console == ConsoleChoice::kAutomatic && !on_terminal);
    // A terminal keeps its keys for the terminal console; a pipe or a file
    // gives its bytes as keys to either console.
    configuration.keys_from_input = !configuration.window_console || !isatty(STDIN_FILENO);
    configuration.scale_mode = line.scale_mode;
    configuration.scale = line.scale;
    std::string error;
    std::vector<std::string> warnings;
    if (!LoadSettings(configuration.remembered, warnings, error)) {
        std::fprintf(stderr, "zindo: %s; the remembered window is ignored\n", Printable(error, 300).c_str());
        configuration.remembered = WindowSettings{};
        configuration.settings_damaged = true;
    }
    for (const std::string& warning : warnings) std::fprintf(stderr, "zindo: %s\n", Printable(warning, 300).c_str());
    configuration.full_screen = line.full_screen || (configuration.remembered.full_screen && !line.windowed);
    configuration.size_given = line.scale > 0;
    configuration.full_screen_given = line.full_screen || line.windowed;
    const std::string issue = line.issue_dir.empty() ? DefaultIssueFolder() : line.issue_dir;
    configuration.issue_folder = AbsolutePath(issue);
    StartSaving(issue, line.save_dir, isatty(STDOUT_FILENO));

    // SDL would turn SIGINT and SIGTERM into a quit event; the machine
    // decides about signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!configuration.window_console) terminal::Open();
    // Retrace waits end within microseconds of their time, not the 50 us
    // the kernel may otherwise add to batch wake-ups.
    prctl(PR_SET_TIMERSLACK, 1000UL);
    AskForPromptWakeUps();
    std::atexit(terminal::Restore);
    // Every signal whose default ends the process ends the run the same
    // clean way, the terminal's mode given back first; SIGINT is the
    // console library's break check's (ConsoleSetBreakCheck).
    for (int sig : kEndingSignals) Catch(sig, OnEndingSignal, nullptr);
    // A file size limit fails the write that passes it (an export then
    // stops short, as on a full disk) instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Catch(sig, OnCrash, &saved_crash[sig]);
    // The window is the console's screen: without a display nobody could
    // read the first question, so nothing is asked.
    if (configuration.window_console) OpenWindow();
    // --sound N is the person's key N, typed before the question comes: the
    // program still asks and reads it as its answer.
    if (line.sound > 0) keyboard::BufferConsoleCharacter(uint8_t('0' + line.sound));
}

int64_t NowNs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void CheckSignals() {
    const int sig = ending_signal;
    if (sig == 0) return;
    ReleaseMachine(128 + sig);
    EndBySignal(sig);
}

void ReleaseMachine(int code) {
    if (released) return;
    released = true;
    keyboard::RestoreBiosKeyboard();
    backend::CloseAudio();
    if (display_lost) {
        ForgetWindow();
    } else {
        CloseWindow();
        SaveWindowSettings();
        SDL_Quit();
    }
    terminal::Restore();
    LogEvent("exit", code);
    if (interrupt_ignored) sigaction(SIGINT, &saved_interrupt, nullptr);
    interrupt_ignored = false;
    std::fflush(stdout);
}

[[noreturn]] void EndDisplayLost(const char* display) {
    // Xlib calls this again if anything below still speaks to the display.
    if (display_lost) std::_Exit(kExitDisplayLost);
    display_lost = true;
    const std::string message = std::string("The window was lost: the connection to the display ") +
                                (display && *display ? display : "(unknown)") + " broke.";
    // With the window as the console there is no screen left to say it on.
    if (configuration.window_console) {
        std::fprintf(stderr, "zindo: %s\n", message.c_str());
    } else {
        terminal::WriteLine(message);
    }
    if (!released) {
        ReleaseMachine(kExitDisplayLost);
    } else {
        // The display went while the machine was being let go (the window's
        // close found it gone): what came after the window is done here.
        ForgetWindow();
        terminal::Restore();
        LogEvent("exit", kExitDisplayLost);
        std::fflush(stdout);
    }
    std::fflush(stderr);
    // Not exit(): the handlers it runs could reach for the display again
    // (a GL library closing its connection); everything of ours is released.
    std::_Exit(kExitDisplayLost);
}

}  // namespace machine::sdl

namespace machine {

void ConsoleSetBreakCheck(bool on) {
    // With the check off, an interrupt from outside (kill -INT) is ignored
    // like the Ctrl-Break the console library stops looking at; the
    // terminal's Ctrl-C is already a plain key in raw mode.
    if (!on && !sdl::interrupt_ignored) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &sdl::saved_interrupt);
        sdl::interrupt_ignored = true;
    } else if (on && sdl::interrupt_ignored) {
        sigaction(SIGINT, &sdl::saved_interrupt, nullptr);
        sdl::interrupt_ignored = false;
    }
}

void Exit(int code) {
    if (code != 0) sdl::EndWithMessage(code);
    sdl::ReleaseMachine(code);
    std::exit(code);
}

// The desktop keeps no record of file operations; a save is told in the
// window's title.
void NoteLoad(int32_t, uint32_t, uint32_t) {}
void NoteModule(int32_t, int32_t, uint32_t) {}
void NoteExport(uint32_t) {
    const std::string notice = sdl::SaveNotice();
    if (!notice.empty()) sdl::SayInTitle(notice);
}

}  // namespace machine

namespace machine::backend {

// The desktop keeps no trace; only the keyboard's changes of owner go to
// the frame log, so a test can see the program's handler gone at the end.
void Trace(std::string_view event) {
    if (event == "keyboard install") sdl::LogEvent("keyboard", 1);
    if (event == "keyboard remove") sdl::LogEvent("keyboard", 0);
}

}  // namespace machine::backend
