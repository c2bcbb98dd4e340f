// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Loaded with LD_PRELOAD into a dynamically linked program, notes the name of every variable the
// program or a library asks getenv or secure_getenv for, one a line, in the file that
// VX_GETENV_LOG names, and a line "#loaded" when its own initialiser runs. glibc's own reads
// inside itself (the loader's, say) do not pass here.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using Lookup = char* (*)(const char*);

Lookup next(const char* symbol) {
    return reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, symbol));
}

void note(const char* name);

// The line "#loaded" shows that the logger reached the program, which may ask for nothing.
[[gnu::constructor]] void noteLoaded() {
    note("#loaded");
}

void note(const char* name) {
    static const char* const log = next("getenv")("VX_GETENV_LOG");
    if (log == nullptr || name == nullptr) {
        return;
    }
    const int file = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file == -1) {
        return;
    }
    const std::string line = std::string(name) + "\n";
    const bool written =
        ::write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(file);
    if (!written) {
        std::abort(); // a name left out would pass unseen; the run's end shows it
    }
}

} // namespace

extern "C" char* getenv(const char* name) {
    static const Lookup real = next("getenv");
    note(name);
    return real(name);
}

extern "C" char* secure_getenv(const char* name) {
    static const Lookup real = next("secure_getenv");
    note(name);
    return real(name);
}
