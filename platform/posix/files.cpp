// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for files and handles: CreateFileA, GetFileInformationByHandle, GetFileSize and
// CloseHandle.
#include "entries.h"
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

// Of the dispositions that open a file that exists (all but CREATE_NEW), these two cut it.
bool cutsExisting(DWORD disposition) {
    return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

bool createsMissing(DWORD disposition) {
    return disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
}

// Windows tells a missing folder on the path (ERROR_PATH_NOT_FOUND) from a missing file;
// POSIX gives ENOENT for both.
void setLastErrorForOpen(const char* fileName, int error) {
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

struct Opened {
    int descriptor; // -1 with errno set, unless notAFile
    bool existed;
    bool notAFile = false;
};

// Anyone who may write the folder may put a link, a FIFO or a device under the name, so the entry
// is looked at before anything is opened through it. A missing file is created where the name
// itself lies (O_EXCL with O_NOFOLLOW never follows a link there); an existing entry is opened
// only when it is a regular file, and then the very file looked at. A link is followed unless the
// caller asks for the link itself, which can then be neither read nor written.
Opened openEntry(const char* fileName, int access, DWORD disposition, bool followLink) {
    // A name that appears or changes under the look is looked at again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        standin::EntryLook look(fileName, followLink, false);
        if (!look.found()) {
            if (errno != ENOENT || !createsMissing(disposition)) {
                return {-1, false};
            }
            // The overflow uid is nobody's own: a file it made could never be grown to the
            // record, and every later run would refuse it too.
            if (standin::isOverflowUid(::geteuid())) {
                errno = EACCES;
                return {-1, false};
            }
            const int created = seam::open(
                fileName, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (created != -1 || errno != EEXIST) {
                return {created, false};
            }
            continue;
        }
        if (disposition == CREATE_NEW) {
            errno = EEXIST;
            return {-1, true};
        }
        const mode_t type = look.status().st_mode & S_IFMT;
        if (type == S_IFLNK) {
            return {look.release(), true};
        }
        if (type != S_IFREG) {
            return {-1, true, true};
        }
        const int opened = look.open(access | (cutsExisting(disposition) ? O_TRUNC : 0));
        if (opened != -1 || errno != ENOENT) {
            return {opened, true};
        }
    }
    return {-1, false};
}

} // namespace

// Opens or creates a file (mode 0666 less the umask). Returns INVALID_HANDLE_VALUE with the
// Win32 code for errno on failure; a name that is no regular file (a directory, pipe, socket or
// device) is refused with notAFileCode, ERROR_ACCESS_DENIED, as Windows refuses a directory
// without backup semantics, and is never opened. A symbolic link is followed, except under
// FILE_FLAG_OPEN_REPARSE_POINT, where the handle is the link itself, as on Windows. Sharing modes
// and other flags have no POSIX counterpart and are accepted. Opening an existing file with
// OPEN_ALWAYS or CREATE_ALWAYS leaves ERROR_ALREADY_EXISTS as the last error, a new one
// ERROR_SUCCESS.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
    seam::recordSecurityAttributes(Call::CreateFileA, securityAttributes);
    if (seam::injectedFailure(Call::CreateFileA)) {
        return seam::failedResult<Call::CreateFileA>();
    }
    if (fileName == nullptr || templateFile != nullptr || creationDisposition < CREATE_NEW ||
        creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool reading = (desiredAccess & GENERIC_READ) != 0;
    const bool writing = (desiredAccess & GENERIC_WRITE) != 0;
    const int access = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
    const bool followLink = (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) == 0;

    const Opened opened = openEntry(fileName, access, creationDisposition, followLink);
    if (opened.notAFile) {
        SetLastError(standin::notAFileCode);
        return INVALID_HANDLE_VALUE;
    }
    if (opened.descriptor == -1) {
        setLastErrorForOpen(fileName, errno);
        return INVALID_HANDLE_VALUE;
    }
    standin::setInheritable(opened.descriptor,
                            securityAttributes != nullptr && securityAttributes->bInheritHandle);
    if (creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS) {
        SetLastError(opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    }
    return standin::registerObject(
        KernelObject{KernelObject::Kind::File, opened.descriptor, writing});
}

// What the program asks of a file: whether it is a reparse point (a link opened as itself) and
// how many names it has. The times, the volume, the index and the size, which it never reads,
// are left 0.
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (seam::injectedFailure(Call::GetFileInformationByHandle)) {
        return seam::failedResult<Call::GetFileInformationByHandle>();
    }
    const KernelObject* object = standin::findObject(file, KernelObject::Kind::File);
    if (object == nullptr) {
        return FALSE;
    }
    struct stat status {};
    if (seam::fstat(object->descriptor, &status) != 0) {
        standin::setLastErrorFromErrno();
        return FALSE;
    }
    *information = BY_HANDLE_FILE_INFORMATION{};
    information->dwFileAttributes =
        S_ISLNK(status.st_mode) ? FILE_ATTRIBUTE_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
    information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    return TRUE;
}

// Returns the size's low word and stores the high word; INVALID_FILE_SIZE with the last error
// set on failure. A size whose low word reads INVALID_FILE_SIZE leaves ERROR_SUCCESS, so that
// callers can tell it from a failure.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    if (seam::injectedFailure(Call::GetFileSize)) {
        return seam::failedResult<Call::GetFileSize>();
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
        return seam::failedResult<Call::CloseHandle>();
    }
    if (!standin::closeObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
