// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for files and handles: CreateFileA, GetFileSize and CloseHandle.
#include "error_table.h"
#include "kernel_objects.h"
#include "seam_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using seam::Call;
using standin::KernelObject;

namespace {

// Open flags for each creation disposition, CREATE_NEW (1) to TRUNCATE_EXISTING (5).
constexpr int dispositionFlags[] = {O_CREAT | O_EXCL, O_CREAT | O_TRUNC, 0, O_CREAT, O_TRUNC};

// Windows tells a missing folder on the path (ERROR_PATH_NOT_FOUND) from a missing file;
// POSIX gives ENOENT for both.
void setLastErrorForOpen(const char* fileName) {
    const int error = errno;
    const char* slash = std::strrchr(fileName, '/');
    if (error == ENOENT && slash != nullptr && slash != fileName) {
        const std::string folder(fileName, static_cast<std::size_t>(slash - fileName));
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return;
        }
    }
    SetLastError(standin::win32ErrorFromErrno(error));
}

} // namespace

// Opens or creates a file (mode 0666 less the umask). Returns INVALID_HANDLE_VALUE with the
// Win32 code for errno on failure; a name that is no regular file (a directory, pipe, socket or
// device) is refused with notAFileCode, ERROR_ACCESS_DENIED, as Windows refuses a directory
// without backup semantics. Sharing modes and flags have no POSIX counterpart and are
// accepted. Opening an existing file with OPEN_ALWAYS or CREATE_ALWAYS leaves
// ERROR_ALREADY_EXISTS as the last error, a new one ERROR_SUCCESS.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE templateFile) {
    seam::recordSecurityAttributes(Call::CreateFileA, securityAttributes);
    if (seam::injectedFailure(Call::CreateFileA)) {
        return INVALID_HANDLE_VALUE;
    }
    if (fileName == nullptr || templateFile != nullptr || creationDisposition < CREATE_NEW ||
        creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool reading = (desiredAccess & GENERIC_READ) != 0;
    const bool writing = (desiredAccess & GENERIC_WRITE) != 0;
    int flags = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
    flags |= dispositionFlags[creationDisposition - 1] | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

    const bool existed = ::access(fileName, F_OK) == 0;
    const int descriptor = ::open(fileName, flags, 0666);
    if (descriptor == -1) {
        setLastErrorForOpen(fileName);
        return INVALID_HANDLE_VALUE;
    }
    if (!standin::keepOnlyRegularFile(descriptor)) {
        return INVALID_HANDLE_VALUE;
    }
    standin::setInheritable(descriptor,
                            securityAttributes != nullptr && securityAttributes->bInheritHandle);
    if (creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS) {
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    }
    return standin::registerObject(
        KernelObject{KernelObject::Kind::File, descriptor, writing, 0, 0});
}

// Returns the size's low word and stores the high word; INVALID_FILE_SIZE with the last error
// set on failure. A size whose low word reads INVALID_FILE_SIZE leaves ERROR_SUCCESS, so that
// callers can tell it from a failure.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    if (seam::injectedFailure(Call::GetFileSize)) {
        return INVALID_FILE_SIZE;
    }
    const KernelObject* object = standin::findObject(file, KernelObject::Kind::File);
    if (object == nullptr) {
        return INVALID_FILE_SIZE;
    }
    std::uint64_t size = 0;
    if (!standin::sizeOf(object->descriptor, size)) {
        return INVALID_FILE_SIZE;
    }
    if (fileSizeHigh != nullptr) {
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) {
        SetLastError(ERROR_SUCCESS);
    }
    return static_cast<DWORD>(size);
}

// Closes a file or mapping handle; FALSE with ERROR_INVALID_HANDLE for any other value.
BOOL CloseHandle(HANDLE object) {
    if (seam::injectedFailure(Call::CloseHandle, object)) {
        return FALSE;
    }
    if (!standin::closeObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
