// The process entry off Windows: calls WinMain as the Windows runtime does.
#include "win32.h"

#include <csignal>

int main() {
    // Windows has no SIGPIPE: a write to a pipe whose reader has gone fails, and the program
    // still ends with its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line is not read; WinMain gets an empty one.
    static char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
}
