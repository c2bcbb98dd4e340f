// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for file mappings: OpenFileMappingA, CreateFileMappingA, MapViewOfFile and
// UnmapViewOfFile. A named mapping object is the POSIX shared-memory object "/" + name.
#include "entries.h"
#include "error_table.h"
#include "kernel_objects.h"
#include "seam_hooks.h"
#include "views.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

using seam::Call;
using standin::KernelObject;

namespace {

// Windows places views on this granularity; offsets must be a multiple of it.
constexpr std::uint64_t allocationGranularity = 65536;

// The shared-memory object of a mapping name, as glibc's shm_open names it; false for a name that
// would leave /dev/shm.
bool sharedMemoryPath(LPCSTR name, std::string& path) {
    if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    path = std::string("/dev/shm/") + name;
    return true;
}

// FILE_MAP_ALL_ACCESS includes the FILE_MAP_WRITE bit.
bool wantsWrite(DWORD desiredAccess) {
    return (desiredAccess & FILE_MAP_WRITE) != 0;
}

// "uid N (name)", or "uid N" when the account has no entry, or one that does not fit in 1 MiB. The
// buffer starts at the 1 KiB glibc suggests (_SC_GETPW_R_SIZE_MAX) and doubles while it is too
// small.
std::string accountOf(uid_t uid) {
    std::string whose = "uid " + std::to_string(uid);
    std::vector<char> names(1024);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(uid, &entry, names.data(), names.size(), &found)) == ERANGE &&
           names.size() < (std::size_t{1} << 20)) {
        names.resize(names.size() * 2);
    }
    if (error == 0 && found != nullptr) {
        whose += std::string(" (") + found->pw_name + ")";
    }
    return whose;
}

// On Windows a user never sees the named objects of another user's session, but /dev/shm is one
// namespace for every account. An entry there is taken for the controller's object only when no
// other account can have put it there or written it: a regular file on /dev/shm's own file system
// (no file system another account mounted on the name), of the user's own or root's (as a
// service's would be), that no group or other account may write, under its one name, holding at
// least the `wanted` bytes (0: any size). The reason it is not, or an empty text.
std::string reasonToPassOver(const standin::EntryLook& look, std::uint64_t wanted) {
    if (look.mountedOn()) {
        return "another file system is mounted on it";
    }
    const struct stat& status = look.status();
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        break;
    case S_IFLNK:
        return "it is a symbolic link";
    case S_IFDIR:
        return "it is a folder";
    default:
        return "it is no regular file";
    }
    if (standin::isOverflowUid(status.st_uid)) {
        return "it belongs to " + accountOf(status.st_uid) +
               ", which stands for every account the system cannot map";
    }
    if (!standin::ownedByTheUserOrRoot(status.st_uid)) {
        return "it belongs to " + accountOf(status.st_uid) +
               (::geteuid() == 0 ? ", not to you" : ", not to you or root");
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return std::string("other accounts may write it (mode ") + mode + ")";
    }
    if (status.st_nlink != 1) {
        return "it has " + std::to_string(status.st_nlink) + " names (hard links)";
    }
    if (static_cast<std::uint64_t>(status.st_size) < wanted) {
        return "it holds " + std::to_string(status.st_size) + " bytes, not the record's " +
               std::to_string(wanted);
    }
    return "";
}

// Whether the open file belongs to the user running the program (never the overflow uid, which is
// nobody's); false with the last error set when it does not (ERROR_ACCESS_DENIED) or cannot be
// told.
bool ownedByTheUser(int descriptor) {
    struct stat status {};
    if (seam::fstat(descriptor, &status) != 0) {
        standin::setLastErrorFromErrno();
        return false;
    }
    if (status.st_uid != ::geteuid() || standin::isOverflowUid(status.st_uid)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Said once for each entry, however often the name is asked for.
void sayPassedOver(const std::string& path, const std::pair<dev_t, ino_t>& entry,
                   const std::string& reason) {
    static std::mutex lock;
    static std::set<std::pair<dev_t, ino_t>> said;
    const std::lock_guard<std::mutex> hold(lock);
    if (said.insert(entry).second) {
        std::cerr << "Passing over " << path << ": " << reason << ".\n";
    }
}

// Opens an existing named object; null with the last error set when there is none (or none that
// may be the controller's). Whether it may be is decided from the entry itself, and the entry
// opened is the one decided on. An entry that cannot be looked at is passed over too: what the
// user may not even look at cannot deny the report.
HANDLE openSharedMemory(const std::string& path, bool writable, bool inheritable,
                        std::uint64_t wanted) {
    const standin::EntryLook look(path, false);
    const bool refused = !look.found() && (errno == EACCES || errno == EPERM);
    if (!look.found() && !refused && !look.mountedOn()) {
        standin::setLastErrorFromErrno();
        return nullptr;
    }
    const std::string reason = look.mountedOn() || look.found() ? reasonToPassOver(look, wanted)
                                                                : "you may not look at it";
    if (!reason.empty()) {
        sayPassedOver(path, {look.status().st_dev, look.status().st_ino}, reason);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const int descriptor = look.open(writable ? O_RDWR : O_RDONLY);
    if (descriptor == -1) {
        standin::setLastErrorFromErrno();
        return nullptr;
    }
    std::uint64_t size = 0;
    if (!standin::sizeOf(descriptor, size)) {
        ::close(descriptor);
        return nullptr;
    }
    standin::setInheritable(descriptor, inheritable);
    return standin::registerObject(KernelObject{KernelObject::Kind::Mapping, descriptor, writable,
                                                size, writable ? PAGE_READWRITE : PAGE_READONLY});
}

} // namespace

// Attaches to the shared-memory object of that name. Null with ERROR_FILE_NOT_FOUND when there is
// none that may be the controller's (one passed over is said on standard error),
// ERROR_ACCESS_DENIED when the access is refused, ERROR_INVALID_NAME for a name with '/'.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
    if (seam::injectedFailure(Call::OpenFileMappingA)) {
        return seam::failedResult<Call::OpenFileMappingA>();
    }
    std::string path;
    if (!sharedMemoryPath(name, path)) {
        return nullptr;
    }
    return openSharedMemory(path, wantsWrite(desiredAccess), inheritHandle != FALSE, 0);
}

// A mapping object over a file. An existing shared-memory object of that name (one that may be the
// controller's, holding at least the given size) is handed out instead, with
// ERROR_ALREADY_EXISTS; one that refuses the access fails
// with ERROR_ACCESS_DENIED. Otherwise the object covers the file up to the given size (0: the
// file's size; ERROR_FILE_INVALID for an empty file); under PAGE_READWRITE a shorter file of the
// user's own is extended with zeros (another account's: ERROR_ACCESS_DENIED), under other
// protections a size beyond the file fails with
// ERROR_NOT_ENOUGH_MEMORY. A file-backed object is known only to this process. The file handle
// must be a file opened for writing when the protection is PAGE_READWRITE (ERROR_ACCESS_DENIED);
// INVALID_HANDLE_VALUE (a paging-file object) is not supported: ERROR_INVALID_HANDLE.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES securityAttributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
    seam::recordSecurityAttributes(Call::CreateFileMappingA, securityAttributes);
    if (seam::injectedFailure(Call::CreateFileMappingA)) {
        return seam::failedResult<Call::CreateFileMappingA>();
    }
    const bool inheritable = securityAttributes != nullptr && securityAttributes->bInheritHandle;
    const DWORD protection = protect & ~SEC_COMMIT;
    if (protection != PAGE_READONLY && protection != PAGE_READWRITE &&
        protection != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool writable = protection == PAGE_READWRITE;
    const std::uint64_t requested = (std::uint64_t{maximumSizeHigh} << 32) | maximumSizeLow;
    if (name != nullptr) {
        std::string path;
        if (!sharedMemoryPath(name, path)) {
            return nullptr;
        }
        // An object shorter than the size asked for is passed over: a controller caught between
        // making its object and sizing it holds no record yet.
        if (HANDLE existing = openSharedMemory(path, writable, inheritable, requested)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return existing;
        }
        // Only a missing object lets the file stand in; one that exists but refuses the access
        // fails the call, as on Windows.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return nullptr;
        }
    }
    const KernelObject* fileObject = standin::findObject(file, KernelObject::Kind::File);
    if (fileObject == nullptr) {
        return nullptr;
    }
    if (writable && !fileObject->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::uint64_t fileSize = 0;
    if (!standin::sizeOf(fileObject->descriptor, fileSize)) {
        return nullptr;
    }
    std::uint64_t size = requested;
    if (size == 0) {
        if (fileSize == 0) {
            SetLastError(ERROR_FILE_INVALID);
            return nullptr;
        }
        size = fileSize;
    }
    if (size > fileSize) {
        if (!writable) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Root may write any file, where Windows gives no account a right over another's files
        // by default: a file is grown only for the account that owns it.
        if (!ownedByTheUser(fileObject->descriptor)) {
            return nullptr;
        }
        // Allocating never shrinks the file, should the controller have grown it since its
        // size was taken.
        const int error = ::posix_fallocate(fileObject->descriptor, 0, static_cast<off_t>(size));
        if (error != 0) {
            SetLastError(standin::win32ErrorFromErrno(error));
            return nullptr;
        }
    }
    const int descriptor = ::fcntl(fileObject->descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor == -1) {
        standin::setLastErrorFromErrno();
        return nullptr;
    }
    standin::setInheritable(descriptor, inheritable);
    SetLastError(ERROR_SUCCESS);
    return standin::registerObject(
        KernelObject{KernelObject::Kind::Mapping, descriptor, writable, size, protection});
}

// Maps bytesToMap bytes from the offset (0: to the end of the object). Null with
// ERROR_MAPPED_ALIGNMENT for an offset off the 64 KiB granularity, ERROR_INVALID_PARAMETER for
// an offset at or past the object's end, ERROR_ACCESS_DENIED for an access the object's
// protection does not allow or a length that runs past the object's end.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytesToMap) {
    if (seam::injectedFailure(Call::MapViewOfFile)) {
        return seam::failedResult<Call::MapViewOfFile>();
    }
    const KernelObject* object = standin::findObject(mapping, KernelObject::Kind::Mapping);
    if (object == nullptr) {
        return nullptr;
    }
    const std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
    if (offset % allocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    const bool copyOnWrite = desiredAccess == FILE_MAP_COPY;
    const bool writing = wantsWrite(desiredAccess);
    const bool known = copyOnWrite || writing || (desiredAccess & FILE_MAP_READ) != 0;
    if (offset >= object->size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uint64_t length = bytesToMap != 0 ? bytesToMap : object->size - offset;
    if (!known || (writing && !object->writable) || length > object->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // The view keeps its object open, as on Windows, where closing the mapping handle leaves
    // its views in place.
    const int descriptor = ::fcntl(object->descriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor == -1) {
        standin::setLastErrorFromErrno();
        return nullptr;
    }
    const int protection = writing || copyOnWrite ? PROT_READ | PROT_WRITE : PROT_READ;
    void* view = ::mmap(nullptr, length, protection, copyOnWrite ? MAP_PRIVATE : MAP_SHARED,
                        descriptor, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        standin::setLastErrorFromErrno();
        ::close(descriptor);
        return nullptr;
    }
    standin::registerView(view, standin::View{length, descriptor, offset});
    return view;
}

// Unmaps a view; FALSE with ERROR_INVALID_ADDRESS for an address that starts no view.
BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    if (seam::injectedFailure(Call::UnmapViewOfFile, baseAddress)) {
        return seam::failedResult<Call::UnmapViewOfFile>();
    }
    standin::View view{};
    if (!standin::unregisterView(baseAddress, view)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    ::munmap(const_cast<void*>(baseAddress), view.length);
    ::close(view.descriptor);
    return TRUE;
}
