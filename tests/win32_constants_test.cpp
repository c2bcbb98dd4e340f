// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The numbers of the Win32 constants the program uses, as Windows defines them: natively the
// stand-in's own declarations must carry the same numbers, as codes and flags cross the boundary
// to files, tests and the controller; under wine the table checks itself against <windows.h>.
#include "win32.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The # operator takes the name before macro expansion, while the cast sees the expanded value:
// VX_CONSTANT(MAX_PATH, 260) becomes { "MAX_PATH", 260 as 64 bits, 260 }. The cast keeps the sign
// of what was declared, so an INVALID_FILE_SIZE declared as a signed -1 would widen to
// 0xFFFFFFFFFFFFFFFF and fail against 0xFFFFFFFF; the row thus checks signedness as well as the
// low 32 bits.
#define VX_CONSTANT(name, value)                                                                   \
    { #name, static_cast < std::uint64_t>(name), value }

// A name that win32.h does not declare stops the build, and a name with another number fails at
// run time. A new row needs its number written out as a literal: a value taken from the constant
// itself would compare it with itself and pass whatever it is.
TEST(Win32Constants, HaveTheNumbersWindowsGivesThem) {
    // The macro fills the members by position. Swapping the two numbers here would still compile,
    // but would turn round which side a failure reports as declared.
    const struct {
        const char* name;
        // 64 bits wide, so that a 32-bit flag such as 0x80000000 stays positive and a widened sign
        // stays visible.
        std::uint64_t declared;
        std::uint64_t windows;
    } rows[] = {
        VX_CONSTANT(FALSE, 0),
        VX_CONSTANT(TRUE, 1),
        VX_CONSTANT(INVALID_FILE_SIZE, 0xFFFFFFFF),
        VX_CONSTANT(MAX_PATH, 260),
        VX_CONSTANT(ERROR_SUCCESS, 0),
        VX_CONSTANT(ERROR_FILE_NOT_FOUND, 2),
        VX_CONSTANT(ERROR_PATH_NOT_FOUND, 3),
        VX_CONSTANT(ERROR_TOO_MANY_OPEN_FILES, 4),
        VX_CONSTANT(ERROR_ACCESS_DENIED, 5),
        VX_CONSTANT(ERROR_INVALID_HANDLE, 6),
        VX_CONSTANT(ERROR_NOT_ENOUGH_MEMORY, 8),
        VX_CONSTANT(ERROR_BAD_FORMAT, 11),
        VX_CONSTANT(ERROR_WRITE_PROTECT, 19),
        VX_CONSTANT(ERROR_GEN_FAILURE, 31),
        VX_CONSTANT(ERROR_SHARING_VIOLATION, 32),
        VX_CONSTANT(ERROR_WRONG_DISK, 34),
        VX_CONSTANT(ERROR_FILE_EXISTS, 80),
        VX_CONSTANT(ERROR_INVALID_PARAMETER, 87),
        VX_CONSTANT(ERROR_BROKEN_PIPE, 109),
        VX_CONSTANT(ERROR_DISK_FULL, 112),
        VX_CONSTANT(ERROR_INSUFFICIENT_BUFFER, 122),
        VX_CONSTANT(ERROR_INVALID_NAME, 123),
        VX_CONSTANT(ERROR_ALREADY_EXISTS, 183),
        VX_CONSTANT(ERROR_FILENAME_EXCED_RANGE, 206),
        VX_CONSTANT(ERROR_MR_MID_NOT_FOUND, 317),
        VX_CONSTANT(ERROR_INVALID_ADDRESS, 487),
        VX_CONSTANT(ERROR_INVALID_FLAGS, 1004),
        VX_CONSTANT(ERROR_FILE_INVALID, 1006),
        VX_CONSTANT(ERROR_MAPPED_ALIGNMENT, 1132),
        VX_CONSTANT(ERROR_RESOURCE_TYPE_NOT_FOUND, 1813),
        VX_CONSTANT(ERROR_CANT_RESOLVE_FILENAME, 1921),
        VX_CONSTANT(GENERIC_READ, 0x80000000),
        VX_CONSTANT(GENERIC_WRITE, 0x40000000),
        VX_CONSTANT(FILE_SHARE_READ, 0x1),
        VX_CONSTANT(FILE_SHARE_WRITE, 0x2),
        VX_CONSTANT(CREATE_NEW, 1),
        VX_CONSTANT(CREATE_ALWAYS, 2),
        VX_CONSTANT(OPEN_EXISTING, 3),
        VX_CONSTANT(OPEN_ALWAYS, 4),
        VX_CONSTANT(TRUNCATE_EXISTING, 5),
        VX_CONSTANT(FILE_ATTRIBUTE_NORMAL, 0x80),
        VX_CONSTANT(FILE_ATTRIBUTE_REPARSE_POINT, 0x400),
        VX_CONSTANT(FILE_FLAG_OPEN_REPARSE_POINT, 0x00200000),
        VX_CONSTANT(FILE_FLAG_RANDOM_ACCESS, 0x10000000),
        VX_CONSTANT(PAGE_READONLY, 0x02),
        VX_CONSTANT(PAGE_READWRITE, 0x04),
        VX_CONSTANT(PAGE_WRITECOPY, 0x08),
        VX_CONSTANT(SEC_COMMIT, 0x8000000),
        VX_CONSTANT(FILE_MAP_COPY, 0x1),
        VX_CONSTANT(FILE_MAP_WRITE, 0x2),
        VX_CONSTANT(FILE_MAP_READ, 0x4),
        VX_CONSTANT(FILE_MAP_ALL_ACCESS, 0xF001F),
        VX_CONSTANT(FORMAT_MESSAGE_ALLOCATE_BUFFER, 0x100),
        VX_CONSTANT(FORMAT_MESSAGE_IGNORE_INSERTS, 0x200),
        VX_CONSTANT(FORMAT_MESSAGE_FROM_SYSTEM, 0x1000),
        VX_CONSTANT(LANG_USER_DEFAULT, 0x400),
        VX_CONSTANT(LMEM_FIXED, 0x0),
        VX_CONSTANT(LMEM_ZEROINIT, 0x40),
        VX_CONSTANT(LOCALE_USER_DEFAULT, 0x400),
        VX_CONSTANT(DATE_LONGDATE, 0x2),
        VX_CONSTANT(LOCALE_USE_CP_ACP, 0x40000000),
        VX_CONSTANT(MB_ICONWARNING, 0x30),
        VX_CONSTANT(MB_ICONINFORMATION, 0x40),
        VX_CONSTANT(IDOK, 1),
        VX_CONSTANT(SW_SHOWDEFAULT, 10),
    };
    for (const auto& row : rows) {
        // EXPECT rather than ASSERT lets the loop go on, so one run lists each wrong constant. The
        // numbers print in decimal, 0x80000000 as 2147483648, so the name is what finds the row.
        EXPECT_EQ(row.declared, row.windows) << row.name;
    }
}

} // namespace
