// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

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

// Each handle goes into its member as soon as it is valid, so an early return leaves the
// destructor to release what was opened, and bytes stays null for ok().
ControllerMapping::ControllerMapping(const unsigned char (&record)[recordSize],
                                     const char* backingFile) {
    HANDLE backing = INVALID_HANDLE_VALUE;
    if (backingFile != nullptr) {
        backing = CreateFileA(backingFile, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (backing == INVALID_HANDLE_VALUE) {
            return;
        }
        file = backing;
    }
    // With INVALID_HANDLE_VALUE as backing, the object lives in the paging file; with a real file,
    // a shorter one grows to recordSize.
    mapping = CreateFileMappingA(backing, nullptr, PAGE_READWRITE, 0, recordSize, mappingName);
    // For a name already in use the call still returns a valid handle, to the other holder's
    // object. Stopping here keeps its record from being overwritten.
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
    if (file != nullptr) {
        CloseHandle(file);
    }
}

#else

namespace {

constexpr char objectPath[] = "/VXStatistics";

// A shared-memory object outlives its creator, so a controller ended by Ctrl+C or kill removes it
// before it goes: a leftover object would be taken for a running controller by the next program.
void removeObjectAndEnd(int signal) {
    shm_unlink(objectPath);
    // Without the default action restored, the raised signal would come back to this handler; with
    // it, the process ends by the signal, as its parent expects to see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

ControllerMapping::ControllerMapping(const unsigned char (&record)[recordSize],
                                     const char* backingFile) {
    ownsObject = backingFile == nullptr;
    // O_EXCL refuses an object that already exists, whereas a backing file is reused. shm_open
    // sets close-on-exec by itself; open has to ask for it.
    const int descriptor = ownsObject ? shm_open(objectPath, O_CREAT | O_EXCL | O_RDWR, 0600)
                                      : open(backingFile, O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (descriptor == -1) {
        return;
    }
    void* view = MAP_FAILED;
    // A new object has no bytes, and touching a mapped page past its end would raise SIGBUS.
    if (ftruncate(descriptor, recordSize) == 0) {
        view = mmap(nullptr, recordSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    // The mapping stays valid without its descriptor.
    close(descriptor);
    if (view == MAP_FAILED) {
        if (ownsObject) {
            shm_unlink(objectPath);
        }
        return;
    }
    bytes = static_cast<unsigned char*>(view);
    std::memcpy(bytes, record, recordSize);
    if (ownsObject) {
        std::signal(SIGINT, removeObjectAndEnd);
        std::signal(SIGTERM, removeObjectAndEnd);
    }
}

ControllerMapping::~ControllerMapping() {
    // ownsObject is also true when shm_open refused, so the unlink depends on bytes too: otherwise
    // a failed second controller would remove the first one's object.
    if (bytes != nullptr) {
        munmap(bytes, recordSize);
        if (ownsObject) {
            shm_unlink(objectPath);
        }
    }
}

#endif
