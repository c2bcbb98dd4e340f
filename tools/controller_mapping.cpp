// Creates and removes the controller's named mapping with the operating system's own calls.
#include "controller_mapping.h"

#include <cstring>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr char mappingName[] = "VXStatistics";
}

#ifdef _WIN32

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

ControllerMapping::ControllerMapping(const unsigned char (&record)[recordSize]) {
    const std::string path = std::string("/") + mappingName;
    const int descriptor = shm_open(path.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (descriptor == -1) {
        return;
    }
    void* view = MAP_FAILED;
    if (ftruncate(descriptor, recordSize) == 0) {
        view = mmap(nullptr, recordSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    }
    close(descriptor);
    if (view == MAP_FAILED) {
        shm_unlink(path.c_str());
        return;
    }
    bytes = static_cast<unsigned char*>(view);
    std::memcpy(bytes, record, recordSize);
}

ControllerMapping::~ControllerMapping() {
    if (bytes != nullptr) {
        munmap(bytes, recordSize);
        shm_unlink((std::string("/") + mappingName).c_str());
    }
}

#endif
