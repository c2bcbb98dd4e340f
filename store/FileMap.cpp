// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Open-or-create sequence of a named file mapping, and its release.
#include "FileMap.h"

namespace {

struct ModeAccess {
    DWORD mapAccess;  // OpenFileMappingA and MapViewOfFile
    DWORD fileAccess; // CreateFileA
    DWORD protection; // CreateFileMappingA
};

ModeAccess accessFor(FileMap::Mode mode) {
    switch (mode) {
    case FileMap::ReadOnly:
        return {FILE_MAP_READ, GENERIC_READ, SEC_COMMIT | PAGE_READONLY};
    case FileMap::ReadWrite:
        return {FILE_MAP_ALL_ACCESS, GENERIC_READ | GENERIC_WRITE, SEC_COMMIT | PAGE_READWRITE};
    case FileMap::CopyOnWrite:
        return {FILE_MAP_COPY, GENERIC_READ | GENERIC_WRITE, SEC_COMMIT | PAGE_WRITECOPY};
    }
    return {0, 0, SEC_COMMIT}; // GCOVR_EXCL_LINE: every mode is one of the three above
}

DWORD highWord(std::uint64_t value) {
    return static_cast<DWORD>(value >> 32);
}
DWORD lowWord(std::uint64_t value) {
    return static_cast<DWORD>(value);
}

// The file's size; false, with GetFileSize's last error, when it cannot be had. A low word of
// all ones is a size only when the last error says so.
bool sizeOfFile(HANDLE file, std::uint64_t& size) {
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        return false;
    }
    size = (std::uint64_t{high} << 32) | low;
    return true;
}

} // namespace

FileMap::FileMap(const char* fileName, const char* name, std::uint64_t maximumSize,
                 std::uint64_t viewOffset, std::uint32_t viewBytes, Mode accessMode,
                 const SECURITY_ATTRIBUTES* callerAttributes)
    : file(INVALID_HANDLE_VALUE), mappingName(name), mapping(nullptr), viewBase(nullptr),
      size(maximumSize), offset(viewOffset), bytesToMap(viewBytes), mode(accessMode),
      securityAttributes(nullptr), savedError(0), readOnlyView(false) {
    if (callerAttributes != nullptr) {
        securityAttributes = new SECURITY_ATTRIBUTES(*callerAttributes);
    }
    if (mappingName == nullptr || !openByName()) {
        createOverFile(fileName);
    }
}

FileMap::~FileMap() {
    close();
}

// The controller's live object. A failure here frees the security-attributes copy, so the file
// and object that the create path then makes get the process's default security.
bool FileMap::openByName() {
    const BOOL inherit = securityAttributes != nullptr ? securityAttributes->bInheritHandle : FALSE;
    mapping = OpenFileMappingA(accessFor(currentMode()).mapAccess, inherit, mappingName);
    if (mapping == nullptr && refusedWrite(GetLastError())) {
        mapping = OpenFileMappingA(accessFor(ReadOnly).mapAccess, inherit, mappingName);
        readOnlyView = mapping != nullptr;
    }
    if (mapping == nullptr) {
        failureCleanUp();
        return false;
    }
    viewBase = MapViewOfFile(mapping, accessFor(currentMode()).mapAccess, highWord(offset),
                             lowWord(offset), bytesToMap);
    if (viewBase == nullptr) {
        failureCleanUp();
        return false;
    }
    fillIn();
    return true;
}

void FileMap::createOverFile(const char* fileName) {
    // For writing, a link is opened as itself, so that it is seen and never written through.
    const DWORD linkItself = currentMode() == ReadOnly ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    file = CreateFileA(fileName, accessFor(currentMode()).fileAccess,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, securityAttributes, OPEN_ALWAYS,
                       FILE_FLAG_RANDOM_ACCESS | linkItself | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && linkItself != 0 && !fileIsOnlyItself()) {
        const DWORD reason = GetLastError();
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        SetLastError(reason);
    }
    const DWORD refusal = GetLastError();
    if (file == INVALID_HANDLE_VALUE && refusedWrite(refusal) && !openForReading(fileName)) {
        SetLastError(refusal); // the reason the user can act on
    }
    if (file == INVALID_HANDLE_VALUE) {
        failureCleanUp();
        return;
    }
    // Only an object made for writing takes the name: a read-only one under it would be handed
    // to a controller starting meanwhile, which could then not map it for writing.
    const char* name = currentMode() == ReadOnly ? nullptr : mappingName;
    // Read-only, the object spans the file as it is (size 0): asked for the record's size over a
    // file that another program cut since it was measured, wine gave zeros (it seems to grow the
    // file). A file cut by then is too short for the view, which fails.
    const std::uint64_t objectSize = currentMode() == ReadOnly ? 0 : size;
    mapping = CreateFileMappingA(file, securityAttributes, accessFor(currentMode()).protection,
                                 highWord(objectSize), lowWord(objectSize), name);
    if (mapping == nullptr) {
        failureCleanUp();
        return;
    }
    // A controller that started since the attempt by name made its object first, and the name
    // gave that object, not one over this file: its record is the one to show, and the file
    // (created empty, perhaps) is let go, so that nothing measures it as the view's backing.
    const bool controllersObject = name != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    viewBase = MapViewOfFile(mapping, accessFor(currentMode()).mapAccess, highWord(offset),
                             lowWord(offset), bytesToMap);
    if (viewBase == nullptr) {
        failureCleanUp();
        return;
    }
    if (controllersObject) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    fillIn();
}

// The caller's mode, or ReadOnly once write access was refused and reading will do.
FileMap::Mode FileMap::currentMode() const {
    return readOnlyView ? ReadOnly : mode;
}

// The record is only read, so when write access is refused (another user's object or file, a
// folder such as Program Files, a read-only volume such as a CD, a read-only share or a snapshot)
// read access is enough, as long as nothing has to be created or grown for it.
bool FileMap::refusedWrite(DWORD code) const {
    return mode == ReadWrite && (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT);
}

// Whoever may write the folder may put there a link to, or a second name of, a file that is not
// theirs. The program writes (creates or grows) only a file that is nothing but itself: no reparse
// point and one name. Anything else is refused writing (ERROR_ACCESS_DENIED), and so is read as a
// file that refuses writing is, following a link; false with the call's error when it cannot be
// told.
bool FileMap::fileIsOnlyItself() const {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information) == FALSE) {
        return false;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        information.nNumberOfLinks != 1) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// Opens an existing file for reading, when it already holds the whole mapping; a file that would
// have to be created or grown is closed again.
bool FileMap::openForReading(const char* fileName) {
    file = CreateFileA(fileName, accessFor(ReadOnly).fileAccess, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       securityAttributes, OPEN_EXISTING,
                       FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::uint64_t fileSize = 0;
    if (!sizeOfFile(file, fileSize) || fileSize == 0 || fileSize < size) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        return false;
    }
    readOnlyView = true;
    return true;
}

bool FileMap::fileStillHolds() const {
    std::uint64_t fileSize = 0;
    if (file == nullptr || file == INVALID_HANDLE_VALUE) {
        return true;
    }
    if (!sizeOfFile(file, fileSize)) {
        return false;
    }
    if (fileSize < offset + bytesToMap) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}

// Records the extent of the view after the fact; the view itself was made with the caller's
// values. A mapping made over a file with size 0 spans the whole file, so its size is the file's
// (left 0 when that cannot be had). Attached by name there is no file to measure: the size stays
// the caller's. The bytes mapped, when the caller gave 0 ("to the end"), are the size less the
// offset, and stay 0 only when no size is known either.
void FileMap::fillIn() {
    if (size == 0 && file != nullptr && file != INVALID_HANDLE_VALUE) {
        sizeOfFile(file, size);
    }
    if (bytesToMap == 0 && size != 0) {
        bytesToMap = static_cast<std::uint32_t>(size - offset);
    }
}

// Saves the failing step's code before any release call can overwrite it.
void FileMap::failureCleanUp() {
    savedError = GetLastError();
    close();
}

void FileMap::close() {
    if (viewBase != nullptr) {
        UnmapViewOfFile(viewBase);
        viewBase = nullptr;
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
        mapping = nullptr;
    }
    if (file != nullptr && file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    delete securityAttributes;
    securityAttributes = nullptr;
    readOnlyView = false; // a failed attempt by name leaves the file its own access
}
