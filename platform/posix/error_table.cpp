// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The one table of Win32 error codes the stand-in produces: the errno values that map to each,
// and the message text for each.
#include "error_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>

namespace standin {
namespace {

// Both lookups walk these rows from the top and stop at the first match, one by errno and one by
// code. A code or an errno entered twice would therefore only ever be found in its earlier row.
struct ErrorRow {
    DWORD code;
    // Holds at most four values; places left out of the initialiser become 0. The
    // ERROR_ACCESS_DENIED row fills all four and so has no closing 0, which works because the
    // search is bounded by the array's size.
    std::array<int, 4> errnos; // 0 ends the list
    const char* text;
};

// A row with an empty errno list is never reached from an errno; it serves the message lookup
// alone.
constexpr ErrorRow errorTable[] = {
    {ERROR_SUCCESS, {}, "The operation completed.\n"},
    {ERROR_FILE_NOT_FOUND, {ENOENT}, "The file or object does not exist.\n"},
    {ERROR_PATH_NOT_FOUND, {ENOTDIR}, "A folder on the path does not exist.\n"},
    {ERROR_TOO_MANY_OPEN_FILES, {EMFILE, ENFILE}, "Too many files are open.\n"},
    {ERROR_ACCESS_DENIED,
     {EACCES, EPERM, EISDIR, ENXIO},
     "Access to the file or object is denied.\n"},
    {ERROR_INVALID_HANDLE, {EBADF}, "The handle is not valid.\n"},
    {ERROR_NOT_ENOUGH_MEMORY, {ENOMEM}, "There is not enough memory for this operation.\n"},
    {ERROR_BAD_FORMAT, {ENOEXEC}, "The file is not a program of a known format.\n"},
    {ERROR_WRITE_PROTECT, {EROFS}, "The storage is write-protected.\n"},
    {ERROR_GEN_FAILURE, {}, "The system could not complete the operation.\n"},
    {ERROR_SHARING_VIOLATION, {ETXTBSY, EBUSY}, "The file is in use by another program.\n"},
    {ERROR_WRONG_DISK,
     {EMEDIUMTYPE},
     "The wrong disk is in the drive. Insert %2 (Volume Serial Number: %3) into drive %1.\n"},
    {ERROR_FILE_EXISTS, {EEXIST}, "The file already exists.\n"},
    {ERROR_INVALID_PARAMETER, {EINVAL}, "A parameter is not valid.\n"},
    {ERROR_BROKEN_PIPE, {EPIPE}, "The pipe has been ended.\n"},
    {ERROR_DISK_FULL, {ENOSPC, EDQUOT, EFBIG}, "There is no space left on the disk.\n"},
    {ERROR_INSUFFICIENT_BUFFER, {}, "The buffer is too small for the data.\n"},
    {ERROR_INVALID_NAME, {}, "The name is not valid.\n"},
    {ERROR_ALREADY_EXISTS, {}, "The object already exists.\n"},
    {ERROR_FILENAME_EXCED_RANGE, {ENAMETOOLONG}, "The file name is too long.\n"},
    {ERROR_MR_MID_NOT_FOUND, {}, "No message text exists for the code.\n"},
    {ERROR_INVALID_ADDRESS, {}, "The address is not the start of a mapped view.\n"},
    {ERROR_INVALID_FLAGS, {}, "The flags are not valid.\n"},
    {ERROR_FILE_INVALID, {}, "The file is empty or no longer valid.\n"},
    {ERROR_MAPPED_ALIGNMENT, {}, "The offset is not aligned to the mapping granularity.\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, {}, "The file has no version information.\n"},
    {ERROR_CANT_RESOLVE_FILENAME, {ELOOP}, "The file name cannot be resolved.\n"},
};

// The row for any errno that has none of its own.
constexpr DWORD unknownErrnoCode = ERROR_GEN_FAILURE;

} // namespace

// EFBIG, for example, is the third value in the ERROR_DISK_FULL row, so it gives that code. An
// error of 0 matches no row and gives ERROR_GEN_FAILURE.
DWORD win32ErrorFromErrno(int error) {
    const auto* row = std::find_if(
        std::begin(errorTable), std::end(errorTable), [error](const ErrorRow& candidate) {
            // Without the test for 0, that value would match the padding of the first row and a
            // failed call would be reported as ERROR_SUCCESS.
            return error != 0 && std::find(candidate.errnos.begin(), candidate.errnos.end(),
                                           error) != candidate.errnos.end();
        });
    return row != std::end(errorTable) ? row->code : unknownErrnoCode;
}

// Call it directly after the failing call, since any library call in between may overwrite errno.
void setLastErrorFromErrno() {
    SetLastError(win32ErrorFromErrno(errno));
}

// The text is a string literal: it stays valid for the whole run and must not be freed. Inserts
// such as %1 in the ERROR_WRONG_DISK text are returned unexpanded.
const char* messageForCode(DWORD code) {
    const auto* row =
        std::find_if(std::begin(errorTable), std::end(errorTable),
                     [code](const ErrorRow& candidate) { return candidate.code == code; });
    return row != std::end(errorTable) ? row->text : nullptr;
}

} // namespace standin
