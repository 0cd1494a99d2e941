// Every way the program ends, with the words it says on the way out.
#pragma once

enum ExitCode : int {
    kExitNormal = 0,
    kExitConsoleClosed = 1,    // the setup's input ended before it was answered
    kExitArchiveIo = 10,
    kExitVesaMissing = 50,
    kExitVesaMode = 50,
    kExitVesaTooOld = 52,
    kExitVesaBroken = 53,
    kExitPlayerRefused = 250,
};

inline constexpr char kMessageArchiveIo[] = "Fatal system error.";
inline constexpr char kMessageBell[] = "\a";
inline constexpr char kMessageVesaMissing[] = "Can't initialize VESA! Load your VESA driver first!";
inline constexpr char kMessageVesaMode[] = "Can't initialize the 640x480x256 VESA mode!";
inline constexpr char kMessageVesaTooOld[] = "Your VESA version is too old!";
inline constexpr char kMessageVesaBroken[] = "Your VESA is broken!";
inline constexpr char kMessagePlayerRefused[] = "Cannot initialize player! Check your setup!";
