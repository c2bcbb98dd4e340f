// Creates and removes the controller's named mapping with the operating system's own calls.
#include "controller_mapping.h"

#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#endif

#ifdef _WIN32

namespace {
constexpr char mappingName[] = "VXStatistics";
}

ControllerMapping::ControllerMapping(const unsigned char (&record)[recordSize]) {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, recordSize,
                                 mappingName);
    if (mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        return;
    }
    bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (bytes != nullptr) {
        std::memcpy(bytes, record, recordSize);
    }
}

ControllerMapping::~ControllerMapping() {
    if (bytes != nullptr) {
        UnmapViewOfFile(bytes);
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
}

#else

namespace {

constexpr char objectPath[] = "/VXStatistics";

// A shared-memory object outlives its creator, so a controller ended by Ctrl+C or kill removes it
// before it goes: a leftover object would be taken for a running controller by the next program.
void removeObjectAndEnd(int signal) {
    shm_unlink(objectPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

ControllerMapping::ControllerMapping(const unsigned char (&record)[recordSize]) {
    const int descriptor = shm_open(objectPath, O_CREAT | O_EXCL | O_RDWR, 0600);
    if (descriptor == -1) {
        return;
    }
    void* view = MAP_FAILED;
    if (ftruncate(descriptor, recordSize) == 0) {
        view = mmap(nullptr, recordSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    close(descriptor);
    if (view == MAP_FAILED) {
        shm_unlink(objectPath);
        return;
    }
    bytes = static_cast<unsigned char*>(view);
    std::memcpy(bytes, record, recordSize);
    std::signal(SIGINT, removeObjectAndEnd);
    std::signal(SIGTERM, removeObjectAndEnd);
}

ControllerMapping::~ControllerMapping() {
    if (bytes != nullptr) {
        munmap(bytes, recordSize);
        shm_unlink(objectPath);
    }
}

#endif
