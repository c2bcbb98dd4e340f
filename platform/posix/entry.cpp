// The process entry off Windows: keeps the argument vector for the program and calls WinMain.
#include "win32.h"

#include <csignal>

char** __argv = nullptr;

int main(int /*argc*/, char** argv) {
    __argv = argv;
    // Windows has no SIGPIPE: a write to a pipe whose reader has gone fails, and the program
    // still ends with its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line is not read; WinMain gets an empty one.
    static char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
}
