// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The file and mapping calls as the store relies on them: the same cases against our stand-in
// and, under wine, the real calls. The last error is set to a sentinel before each call.
#include "controller_mapping.h"
#include "test_seam.h"
#include "test_support.h"
#include "view_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr DWORD sentinel = 0xDEADBEEF;
constexpr DWORD readWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD shareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD randomAccess = FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL;

HANDLE openAlways(const char* name, DWORD access = readWrite) {
    return CreateFileA(name, access, shareBoth, nullptr, OPEN_ALWAYS, randomAccess, nullptr);
}

// A file holding `content`, its mapping object and a view of all of it, for the tests
// that need one of each.
struct MappedFile {
    explicit MappedFile(const std::string& content) {
        writeFile("stats.dat", content);
        file = openAlways("stats.dat");
        if (file != INVALID_HANDLE_VALUE) {
            mapping = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0,
                                         static_cast<DWORD>(content.size()), nullptr);
        }
        if (mapping != nullptr) {
            view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        }
    }
    ~MappedFile() {
        EXPECT_TRUE(view == nullptr || UnmapViewOfFile(view));
        EXPECT_TRUE(mapping == nullptr || CloseHandle(mapping));
        EXPECT_TRUE(file == INVALID_HANDLE_VALUE || CloseHandle(file));
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return view != nullptr; }

    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

class MappingCalls : public ::testing::Test {
  protected:
    ScopedWorkDirectory directory;
};

TEST_F(MappingCalls, OpenAlwaysCreatesAMissingFileAndOpensAnExistingOne) {
#ifndef _WIN32
    // Made as any file the user makes: readable and writable by all that the umask allows, and
    // executable by none (here no umask takes anything away).
    const mode_t umaskBefore = umask(0);
#endif
    SetLastError(sentinel);
    HANDLE created = openAlways("stats.dat");
#ifndef _WIN32
    umask(umaskBefore);
#endif
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_regular_file("stats.dat"));
    EXPECT_EQ(std::filesystem::file_size("stats.dat"), 0u);
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(stat("stats.dat", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
#endif
    EXPECT_TRUE(CloseHandle(created));

    SetLastError(sentinel);
    HANDLE existing = openAlways("stats.dat");
    ASSERT_NE(existing, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(existing));
}

TEST_F(MappingCalls, CreateFileFailsWithTheWindowsCode) {
    std::filesystem::create_directory("folder");
    const struct {
        const char* path;
        DWORD disposition;
        DWORD code;
    } cases[] = {
        {"folder", OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"missing/stats.dat", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"stats.dat", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"folder/stats.dat", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing/stats.dat", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(sentinel);
        EXPECT_EQ(CreateFileA(c.path, GENERIC_READ, shareBoth, nullptr, c.disposition, randomAccess,
                              nullptr),
                  INVALID_HANDLE_VALUE)
            << c.path;
        EXPECT_EQ(GetLastError(), c.code) << c.path << " disposition " << c.disposition;
    }
    EXPECT_FALSE(std::filesystem::exists("stats.dat"));
}

TEST_F(MappingCalls, MappingUnderReadWriteExtendsAShorterFileKeepingItsBytes) {
    writeFile("stats.dat", "abc");
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping =
        CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 120), "abc" + std::string(117, '\0'));
    DWORD high = sentinel;
    EXPECT_EQ(GetFileSize(file, &high), 120u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(readFile("stats.dat"), "abc" + std::string(117, '\0'));
}

// Size zero over an empty file leaves nothing to map; a file opened for reading only cannot back
// an object that may be written.
TEST_F(MappingCalls, CreateFileMappingFailsWithTheWindowsCode) {
    const struct {
        const char* name;
        std::size_t fileBytes;
        DWORD fileAccess;
        DWORD code;
    } cases[] = {
        {"size zero over an empty file", 0, readWrite, ERROR_FILE_INVALID},
        {"writable object over a read-only file", 120, GENERIC_READ, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        writeFile("stats.dat", patternBytes(c.fileBytes));
        HANDLE file = openAlways("stats.dat", c.fileAccess);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.name;
        SetLastError(sentinel);
        EXPECT_EQ(CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 0, nullptr),
                  nullptr)
            << c.name;
        EXPECT_EQ(GetLastError(), c.code) << c.name;
        EXPECT_TRUE(CloseHandle(file)) << c.name;
    }
}

TEST_F(MappingCalls, ViewOfLengthZeroReachesTheEndOfTheObject) {
    const std::string content = patternBytes(300);
    writeFile("stats.dat", content);
    HANDLE file = openAlways("stats.dat");
    HANDLE mapping = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 300), content);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(readFile("stats.dat"), content);
}

// A new object over a file, under a name or none, leaves ERROR_SUCCESS as the last error, whatever
// an earlier call left there (opening the existing file leaves ERROR_ALREADY_EXISTS): the store
// tells the controller's object, handed out under the name, from its own by the last error alone.
TEST_F(MappingCalls, ANewObjectOverAFileLeavesNoError) {
    SetLastError(sentinel);
    ASSERT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "VXStatistics"), nullptr);
    ASSERT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (const char* name : {static_cast<const char*>(nullptr), "VXStatistics"}) {
        for (const DWORD before : {sentinel, static_cast<DWORD>(ERROR_ALREADY_EXISTS)}) {
            const std::string what = std::string(name != nullptr ? name : "no name") +
                                     ", last error before " + std::to_string(before);
            SetLastError(before);
            HANDLE mapping =
                CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, name);
            ASSERT_NE(mapping, nullptr) << what;
            EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << what;
            EXPECT_TRUE(CloseHandle(mapping));
        }
    }
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(MappingCalls, NamedObjectsAreFoundByNameAndHandedOutAgain) {
    SetLastError(sentinel);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "VXStatistics"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    unsigned char record[recordSize];
    std::memcpy(record, patternBytes(recordSize).data(), sizeof record);
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());

    HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "VXStatistics");
    ASSERT_NE(opened, nullptr);
    auto* view = static_cast<unsigned char*>(MapViewOfFile(opened, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, record, sizeof record), 0);
    // The same memory: what the controller writes shows at once.
    controller.record()[5] = 0;
    EXPECT_EQ(view[5], 0);

    // Creating over a file under an existing name hands out the existing object.
    HANDLE file = openAlways("stats.dat");
    SetLastError(sentinel);
    HANDLE again =
        CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, "VXStatistics");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    auto* second = static_cast<unsigned char*>(MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::memcmp(second, controller.record(), sizeof record), 0);
    EXPECT_EQ(std::filesystem::file_size("stats.dat"), 0u);

    UnmapViewOfFile(second);
    UnmapViewOfFile(view);
    CloseHandle(again);
    CloseHandle(opened);
    CloseHandle(file);
}

// Each disposition on a missing and on an existing file of 5 bytes: whether it opens, with which
// last error, and the size the file has then (-1: still missing).
TEST_F(MappingCalls, EachCreationDispositionOpensAndSizesTheFileAsOnWindows) {
    const struct {
        DWORD disposition;
        bool existing;
        bool opens;
        DWORD code;
        std::intmax_t sizeAfter;
    } rows[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, 0},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 5},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, 5},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 5},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, 0},
    };
    for (const auto& row : rows) {
        std::filesystem::remove("stats.dat");
        if (row.existing) {
            writeFile("stats.dat", "12345");
        }
        SetLastError(sentinel);
        HANDLE file = CreateFileA("stats.dat", GENERIC_READ | GENERIC_WRITE, shareBoth, nullptr,
                                  row.disposition, randomAccess, nullptr);
        const DWORD code = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, row.opens)
            << "disposition " << row.disposition << (row.existing ? ", existing" : ", missing");
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        // Windows leaves the last error as it was on some successes; only failures and
        // ERROR_ALREADY_EXISTS are the caller's to read.
        if (!row.opens || row.code == ERROR_ALREADY_EXISTS) {
            EXPECT_EQ(code, row.code) << "disposition " << row.disposition;
        }
        const std::intmax_t size =
            std::filesystem::exists("stats.dat")
                ? static_cast<std::intmax_t>(std::filesystem::file_size("stats.dat"))
                : -1;
        EXPECT_EQ(size, row.sizeAfter) << "disposition " << row.disposition;
    }
}

// A view is unmapped once; the same address again is no view.
TEST_F(MappingCalls, UnmappingAViewTwiceFailsTheSecondTime) {
    const MappedFile mapped(patternBytes(120, 7));
    ASSERT_TRUE(mapped.ok());
    void* view = MapViewOfFile(mapped.mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(view));
    SetLastError(sentinel);
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST_F(MappingCalls, CloseHandleRefusesNullAndClosedHandles) {
    HANDLE closed = openAlways("stats.dat");
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    const struct {
        const char* name;
        HANDLE handle;
    } rows[] = {{"null", nullptr}, {"already closed", closed}};
    for (const auto& row : rows) {
        SetLastError(sentinel);
        EXPECT_FALSE(CloseHandle(row.handle)) << row.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << row.name;
    }
}

// Views begin at a multiple of the 64 KiB allocation granularity, and nowhere else.
// A file of more than 4 GiB (sparse, so it takes no room) gives its size in two words.
TEST_F(MappingCalls, GetFileSizeGivesTheHighWordOfALargeFile) {
    constexpr std::uint64_t size = 5 * (std::uint64_t{1} << 30) + 7;
    ASSERT_TRUE(makeFileOfSize("large.dat", size));
    HANDLE file = openAlways("large.dat", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = sentinel;
    SetLastError(sentinel);
    EXPECT_EQ(GetFileSize(file, &high), 0x40000007u);
    EXPECT_EQ(high, 1u);
    // A read-only object of the file's size, given in two words, and one a byte larger.
    HANDLE mapping =
        CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READONLY, 1, 0x40000007, nullptr);
    EXPECT_NE(mapping, nullptr);
    EXPECT_TRUE(CloseHandle(mapping));
    SetLastError(sentinel);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READONLY, 1, 0x40000008, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(CloseHandle(file));
}

// A size whose low word is all ones is a size, not a failure: the last error says so.
TEST_F(MappingCalls, GetFileSizeOfAllOnesLeavesNoError) {
    ASSERT_TRUE(makeFileOfSize("ones.dat", INVALID_FILE_SIZE));
    HANDLE file = openAlways("ones.dat", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = sentinel;
    SetLastError(sentinel);
    EXPECT_EQ(GetFileSize(file, &high), INVALID_FILE_SIZE);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(file));
}

// An object may be the whole file or only its start; a view lies within the object, starts on
// the 64 KiB granularity and, without a length, reaches the object's end, which may lie inside a
// page.
TEST_F(MappingCalls, ViewsStartOnTheAllocationGranularityAndEndWithinTheObject) {
    const std::string content = patternBytes(3 * 65536);
    writeFile("stats.dat", content);
    HANDLE file = openAlways("stats.dat", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    constexpr DWORD part = 65536 + 100;
    const struct {
        DWORD objectSize; // 0: the whole file
        DWORD offset;
        SIZE_T bytes; // 0: to the end of the object
        DWORD error;  // 0: the view holds the file's bytes from the offset on
    } rows[] = {
        {0, 65536, 0, 0},
        {0, 2 * 65536, 0, 0},
        {0, 3 * 65536, 0, ERROR_INVALID_PARAMETER},
        {0, 3 * 65536, 1, ERROR_INVALID_PARAMETER},
        {0, 4096, 0, ERROR_MAPPED_ALIGNMENT},
        {part, 65536, 0, 0},
        {part, 65536, 100, 0},
        {part, 65536, 101, ERROR_ACCESS_DENIED},
        {part, 2 * 65536, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& row : rows) {
        const std::string name = std::to_string(row.objectSize) + ": " +
                                 std::to_string(row.offset) + "+" + std::to_string(row.bytes);
        HANDLE mapping = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READONLY, 0,
                                            row.objectSize, nullptr);
        ASSERT_NE(mapping, nullptr) << name;
        SetLastError(sentinel);
        auto* view = static_cast<const char*>(
            MapViewOfFile(mapping, FILE_MAP_READ, 0, row.offset, row.bytes));
        if (row.error != 0) {
            EXPECT_EQ(view, nullptr) << name;
            EXPECT_EQ(GetLastError(), row.error) << name;
        } else {
            ASSERT_NE(view, nullptr) << name;
            const std::size_t end = row.objectSize != 0 ? row.objectSize : content.size();
            const std::size_t length = row.bytes != 0 ? row.bytes : end - row.offset;
            EXPECT_EQ(std::string(view, length), content.substr(row.offset, length)) << name;
            EXPECT_TRUE(UnmapViewOfFile(view));
        }
        EXPECT_TRUE(CloseHandle(mapping));
    }
    EXPECT_TRUE(CloseHandle(file));
}

#ifndef _WIN32
// The descriptors that a child program would inherit: those without close-on-exec.
unsigned inheritableDescriptors() {
    unsigned count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        const int flags = fcntl(descriptor, F_GETFD);
        count += flags != -1 && (flags & FD_CLOEXEC) == 0 ? 1 : 0;
    }
    return count;
}

// Natively a handle is a descriptor, and it reaches child programs only when the caller asked
// for an inheritable handle, as on Windows.
TEST_F(MappingCalls, HandlesReachChildProgramsOnlyWhenInheritable) {
    unsigned char record[recordSize] = {};
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());
    for (const BOOL inherit : {FALSE, TRUE}) {
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, inherit};
        const unsigned before = inheritableDescriptors();
        HANDLE file = CreateFileA("stats.dat", readWrite, shareBoth, &attributes, OPEN_ALWAYS,
                                  randomAccess, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        HANDLE mapping =
            CreateFileMappingA(file, &attributes, SEC_COMMIT | PAGE_READWRITE, 0, 120, nullptr);
        ASSERT_NE(mapping, nullptr);
        HANDLE named = OpenFileMappingA(FILE_MAP_READ, inherit, "VXStatistics");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(inheritableDescriptors(), before + (inherit ? 3u : 0u)) << inherit;
        for (HANDLE handle : {named, mapping, file}) {
            EXPECT_TRUE(CloseHandle(handle));
        }
        EXPECT_EQ(inheritableDescriptors(), before);
    }
}

// A shared-memory name cannot hold '/', which Windows takes as an ordinary character; the
// stand-in refuses such a name rather than reach outside /dev/shm.
TEST_F(MappingCalls, AMappingNameWithASlashIsRefused) {
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(sentinel);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "VX/Statistics"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    SetLastError(sentinel);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, "../x"),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    CloseHandle(file);
}

unsigned openDescriptors() {
    return static_cast<unsigned>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                               std::filesystem::directory_iterator{}));
}

// A name that is no regular file is refused whatever the disposition, and what was opened to
// find that out is closed again.
TEST_F(MappingCalls, ARefusedNameKeepsNoDescriptor) {
    std::filesystem::create_directory("folder");
    for (const DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS}) {
        for (const DWORD access : {DWORD{GENERIC_READ}, readWrite}) {
            const unsigned before = openDescriptors();
            SetLastError(sentinel);
            EXPECT_EQ(CreateFileA("folder", access, shareBoth, nullptr, disposition, randomAccess,
                                  nullptr),
                      INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
            EXPECT_EQ(openDescriptors(), before) << "disposition " << disposition;
        }
    }
}

// A handle of the wrong kind (or none) is refused with ERROR_INVALID_HANDLE by every call that
// takes one.
TEST_F(MappingCalls, AHandleOfAnotherKindIsRefused) {
    const MappedFile mapped(patternBytes(120));
    ASSERT_TRUE(mapped.ok());
    HANDLE file = mapped.file;
    HANDLE mapping = mapped.mapping;
    DWORD high = 0;
    SetLastError(sentinel);
    EXPECT_EQ(GetFileSize(mapping, &high), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(sentinel);
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(sentinel);
    EXPECT_EQ(CreateFileMappingA(mapping, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// With no descriptor left to the process, the calls that need one of their own fail with the
// system's reason, in a child whose descriptor limit is what it has open. Children here end with
// endChild, so that they do not run the test process's clean-up (its scratch folder is shared).
TEST_F(MappingCalls, NoDescriptorLeftGivesTooManyOpenFiles) {
    const MappedFile mapped(patternBytes(120));
    ASSERT_TRUE(mapped.ok());
    HANDLE file = mapped.file;
    HANDLE mapping = mapped.mapping;
    const auto withoutDescriptors = [file, mapping] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit before = limit;
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        limit.rlim_cur = static_cast<rlim_t>(highest) + 1;
        setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY | O_CLOEXEC) != -1) {
        }
        SetLastError(sentinel);
        const bool mappingRefused = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE,
                                                       0, 120, nullptr) == nullptr &&
                                    GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
        SetLastError(sentinel);
        const bool viewRefused = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) == nullptr &&
                                 GetLastError() == ERROR_TOO_MANY_OPEN_FILES;
        // The limit lifted again, so that a build that counts what the tests reach can write the
        // child's counts.
        setrlimit(RLIMIT_NOFILE, &before);
        endChild(mappingRefused && viewRefused ? 0 : 1);
    };
    EXPECT_EXIT(withoutDescriptors(), ::testing::ExitedWithCode(0), "");
}

// What no caller of the stand-in passes (no name, a template file, a disposition outside the
// five) is refused with ERROR_INVALID_PARAMETER, and nothing is created.
TEST_F(MappingCalls, CreateFileRefusesWhatItCannotTake) {
    HANDLE templateFile = openAlways("template.dat");
    ASSERT_NE(templateFile, INVALID_HANDLE_VALUE);
    const struct {
        const char* what;
        const char* name;
        DWORD disposition;
        HANDLE templateFile;
    } rows[] = {
        {"no name", nullptr, OPEN_ALWAYS, nullptr},
        {"a template file", "stats.dat", OPEN_ALWAYS, templateFile},
        {"disposition 0", "stats.dat", 0, nullptr},
        {"disposition 6", "stats.dat", TRUNCATE_EXISTING + 1, nullptr},
    };
    for (const auto& row : rows) {
        SetLastError(sentinel);
        EXPECT_EQ(CreateFileA(row.name, readWrite, shareBoth, nullptr, row.disposition,
                              randomAccess, row.templateFile),
                  INVALID_HANDLE_VALUE)
            << row.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << row.what;
    }
    EXPECT_FALSE(std::filesystem::exists("stats.dat"));
    EXPECT_TRUE(CloseHandle(templateFile));
}

// A name made by someone else between the look at it and the create (and gone again) is looked at
// again, and the file is then created: the create does not fail for the newcomer.
TEST_F(MappingCalls, ACreateThatMeetsANewcomerLooksAgain) {
    seam::resetSeam();
    seam::failSystemCall(seam::SystemCall::Open, EEXIST);
    SetLastError(sentinel);
    HANDLE file = openAlways("stats.dat");
    seam::resetSeam();
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_regular_file("stats.dat"));
    EXPECT_TRUE(CloseHandle(file));
}

// A status that cannot be had (the kernel out of memory, which the seam stands in for) fails each
// call that asks for one with the reason, keeps no descriptor and grows no file: the look at the
// name, the size, the number of names and the owner of a file to be grown.
TEST_F(MappingCalls, AStatusThatCannotBeHadFailsTheCallWithTheReason) {
    unsigned char record[recordSize] = {};
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const auto growsTheFile = [file] {
        return CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, nullptr) ==
               nullptr;
    };
    const auto attaches = [] {
        return OpenFileMappingA(FILE_MAP_READ, FALSE, "VXStatistics") == nullptr;
    };
    const struct {
        const char* what;
        unsigned nth; // the status asked for that fails
        std::function<bool()> fails;
        DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    } rows[] = {
        {"CreateFileA, the look", 1,
         [] {
             return CreateFileA("stats.dat", GENERIC_READ, shareBoth, nullptr, OPEN_EXISTING,
                                randomAccess, nullptr) == INVALID_HANDLE_VALUE;
         }},
        {"GetFileSize", 1, [file] { return GetFileSize(file, nullptr) == INVALID_FILE_SIZE; }},
        {"GetFileInformationByHandle", 1,
         [file] {
             BY_HANDLE_FILE_INFORMATION information{};
             return GetFileInformationByHandle(file, &information) == FALSE;
         }},
        {"CreateFileMappingA, the size", 1, growsTheFile},
        {"CreateFileMappingA, the owner", 2, growsTheFile},
        {"OpenFileMappingA, the look", 1, attaches},
        // What cannot be told to be the entry looked at is no entry.
        {"OpenFileMappingA, what was opened", 2, attaches, ERROR_FILE_NOT_FOUND},
        {"OpenFileMappingA, the size", 3, attaches},
    };
    for (const auto& row : rows) {
        const unsigned before = openDescriptors();
        seam::resetSeam();
        seam::failSystemCall(seam::SystemCall::Fstat, ENOMEM, row.nth);
        SetLastError(sentinel);
        EXPECT_TRUE(row.fails()) << row.what;
        EXPECT_EQ(GetLastError(), row.error) << row.what;
        EXPECT_EQ(openDescriptors(), before) << row.what;
        EXPECT_EQ(std::filesystem::file_size("stats.dat"), 0u) << row.what;
    }
    seam::resetSeam();
    EXPECT_TRUE(CloseHandle(file));
}

// A protection other than reading, writing or copy-on-write (no access, or execution) is none the
// program asks for: it is refused with ERROR_INVALID_PARAMETER, and the file is neither grown nor
// held.
TEST_F(MappingCalls, AProtectionOtherThanReadWriteOrCopyIsRefused) {
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (const DWORD protection : {0x01u, 0x10u, 0x20u, 0x40u, 0u}) {
        const unsigned before = openDescriptors();
        SetLastError(sentinel);
        EXPECT_EQ(CreateFileMappingA(file, nullptr, SEC_COMMIT | protection, 0, 120, nullptr),
                  nullptr)
            << "protection " << protection;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "protection " << protection;
        EXPECT_EQ(openDescriptors(), before) << "protection " << protection;
    }
    EXPECT_EQ(std::filesystem::file_size("stats.dat"), 0u);
    EXPECT_TRUE(CloseHandle(file));
}

// A name that someone keeps making between each look at it and the create, and that is gone
// again at the next look, is looked at three times; then the create gives up with the reason
// and keeps no descriptor.
TEST_F(MappingCalls, ACreateThatKeepsMeetingNewcomersGivesUp) {
    seam::resetSeam();
    const unsigned before = openDescriptors();
    seam::failSystemCall(seam::SystemCall::Open, EEXIST, 1, true);
    SetLastError(sentinel);
    HANDLE file = openAlways("stats.dat");
    seam::resetSeam();
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(std::filesystem::exists("stats.dat"));
}

// Memory that lies past a view's end, in the view's last page, is no view: it is copied as it is,
// not read through the view's file, which ends before it.
TEST_F(MappingCalls, CopyFromViewCopiesMemoryPastAViewsEndAsItIs) {
    const MappedFile mapped(patternBytes(120));
    ASSERT_TRUE(mapped.ok());
    const auto* pastTheEnd = static_cast<const unsigned char*>(mapped.view) + 200;
    const std::string memory(reinterpret_cast<const char*>(pastTheEnd), 16);
    std::string copy(16, 'x');
    SetLastError(sentinel);
    EXPECT_TRUE(copyFromView(copy.data(), pastTheEnd, copy.size()));
    EXPECT_EQ(GetLastError(), sentinel);
    EXPECT_EQ(copy, memory);
}

#if defined(__SANITIZE_ADDRESS__)
#define VX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_UNDER_ASAN 1
#endif
#endif
#ifndef VX_UNDER_ASAN
// A view that the address space cannot hold fails with the system's code, in a child whose
// address space is limited (the sanitizers' runtime needs more than any such limit allows).
TEST_F(MappingCalls, AViewTheAddressSpaceCannotHoldFailsWithItsCode) {
    ASSERT_TRUE(makeFileOfSize("large.dat", std::uint64_t{1} << 32));
    HANDLE file = openAlways("large.dat", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const auto viewInASmallAddressSpace = [mapping] {
        const rlimit limit{std::uint64_t{1} << 30, std::uint64_t{1} << 30};
        setrlimit(RLIMIT_AS, &limit);
        SetLastError(sentinel);
        const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        endChild(view == nullptr && GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? 0 : 1);
    };
    EXPECT_EXIT(viewInASmallAddressSpace(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}
#endif
#endif

// Our own call beside Win32's: a copy of a view, which natively must see the view's file cut
// short (Windows refuses to shrink a mapped file), whether whole pages are lost or only the end
// of the last one, which a read through the view would give as zeros.
TEST_F(MappingCalls, CopyFromViewCopiesTheViewAndSeesItsFileCutShort) {
    const std::string content = patternBytes(120);
    writeFile("stats.dat", content);
    HANDLE file = openAlways("stats.dat");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping =
        CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READWRITE, 0, 120, nullptr);
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);

    char copy[120] = {};
    EXPECT_TRUE(copyFromView(copy, view, sizeof copy));
    EXPECT_EQ(std::string(copy, sizeof copy), content);
    // A part of the view, and a view that outlives its handles.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    char part[20] = {};
    EXPECT_TRUE(copyFromView(part, static_cast<char*>(view) + 100, sizeof part));
    EXPECT_EQ(std::string(part, sizeof part), content.substr(100));
    // What is written through the view is what the next copy sees.
    static_cast<char*>(view)[100] = '!';
    EXPECT_TRUE(copyFromView(part, static_cast<char*>(view) + 100, sizeof part));
    EXPECT_EQ(part[0], '!');
    static_cast<char*>(view)[100] = content[100];
    // Memory that is no view is copied as it is.
    const std::string plain = patternBytes(20, 7);
    EXPECT_TRUE(copyFromView(part, plain.data(), sizeof part));
    EXPECT_EQ(std::string(part, sizeof part), plain);

#ifndef _WIN32
    // The file gives all it holds in one read, or, as on a network or FUSE file system, in reads
    // of a few bytes each.
    for (const std::size_t readMost : {0u, 64u, 7u}) {
        seam::shortenBackingReads(readMost);
        for (const std::uintmax_t cutTo : {0u, 1u, 60u, 110u, 119u}) {
            const std::string context = "reads of at most " + std::to_string(readMost) +
                                        ", cut to " + std::to_string(cutTo);
            std::filesystem::resize_file("stats.dat", cutTo);
            SetLastError(sentinel);
            errno = EINTR; // left from before: no read of this copy was interrupted
            EXPECT_FALSE(copyFromView(copy, view, sizeof copy)) << context;
            EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID) << context;
            // So does a copy from inside the view that runs past the cut.
            SetLastError(sentinel);
            EXPECT_FALSE(copyFromView(part, static_cast<char*>(view) + 100, sizeof part))
                << context;
            EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID) << context;
            // The part the cut left is still whole, from the view's start or from inside it.
            char kept[60] = {};
            const std::size_t keptBytes = std::min<std::size_t>(cutTo, sizeof kept);
            EXPECT_TRUE(copyFromView(kept, view, keptBytes)) << context;
            EXPECT_EQ(std::string(kept, keptBytes), content.substr(0, keptBytes)) << context;
            const std::size_t from = cutTo > 100 ? 100 : cutTo / 2;
            const std::size_t keptInside = static_cast<std::size_t>(cutTo) - from;
            std::string inside(keptInside, '\0');
            EXPECT_TRUE(copyFromView(inside.data(), static_cast<char*>(view) + from, keptInside))
                << context;
            EXPECT_EQ(inside, content.substr(from, keptInside)) << context;
            writeFile("stats.dat", content);
        }
        EXPECT_TRUE(copyFromView(copy, view, sizeof copy)) << "reads of at most " << readMost;
        EXPECT_EQ(std::string(copy, sizeof copy), content) << "reads of at most " << readMost;
        EXPECT_TRUE(copyFromView(part, static_cast<char*>(view) + 100, sizeof part));
        EXPECT_EQ(std::string(part, sizeof part), content.substr(100));
    }
    seam::shortenBackingReads(0);
    // Cut and grown back, the file reads as the view shows it: zeros where it was cut.
    std::filesystem::resize_file("stats.dat", 119);
    std::filesystem::resize_file("stats.dat", 120);
    EXPECT_TRUE(copyFromView(copy, view, sizeof copy));
    EXPECT_EQ(std::string(copy, sizeof copy), content.substr(0, 119) + std::string(1, '\0'));
#endif
    EXPECT_TRUE(UnmapViewOfFile(view));
}

// Given the file the view's mapping was made over, a copy reads the file: cut by another program
// it fails, also inside the last page, and written back it gives the record, where a Windows view
// may still show the cut page's zeros.
TEST_F(MappingCalls, CopyFromViewReadsTheOwnFileThroughTheFile) {
    const std::string content = patternBytes(120, 3);
    const MappedFile mapped(content);
    ASSERT_TRUE(mapped.ok());
    HANDLE file = mapped.file;
    void* view = mapped.view;

    char copy[120] = {};
    EXPECT_TRUE(copyFromView(copy, view, sizeof copy, file, 0));
    EXPECT_EQ(std::string(copy, sizeof copy), content);
    char part[20] = {};
    EXPECT_TRUE(copyFromView(part, static_cast<char*>(view) + 100, sizeof part, file, 100));
    EXPECT_EQ(std::string(part, sizeof part), content.substr(100));

    for (const std::uintmax_t cutTo : {0u, 60u, 119u}) {
        ASSERT_TRUE(cutFileUnderItsViews("stats.dat", cutTo));
        SetLastError(sentinel);
        EXPECT_FALSE(copyFromView(copy, view, sizeof copy, file, 0)) << "cut to " << cutTo;
        EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID) << "cut to " << cutTo;
        // Written back in place, as the program that cut it would.
        std::fstream writer("stats.dat", std::ios::in | std::ios::out | std::ios::binary);
        writer.write(content.data(), static_cast<std::streamsize>(content.size()));
        writer.close();
        ASSERT_EQ(std::filesystem::file_size("stats.dat"), 120u);
        std::memset(copy, 0, sizeof copy);
        EXPECT_TRUE(copyFromView(copy, view, sizeof copy, file, 0)) << "cut to " << cutTo;
        EXPECT_EQ(std::string(copy, sizeof copy), content) << "cut to " << cutTo;
    }
}

#ifdef _WIN32
// Pages that cannot come in: reserved and never committed, or committed without access. The copy
// fails whatever exception the system raises for them (under qemu-user wine raises an illegal
// instruction), and the next copy of a good view works.
TEST_F(MappingCalls, CopyFromViewRecoversFromPagesThatCannotComeIn) {
    const std::string content = patternBytes(120, 5);
    const MappedFile mapped(content);
    ASSERT_TRUE(mapped.ok());

    // 64 KiB reserved; of a second reservation only the first page readable, so that a copy
    // starting 60 bytes before its end runs into the reserved page after it.
    auto* reserved = static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(reserved, nullptr);
    auto* noAccess =
        static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    ASSERT_NE(noAccess, nullptr);
    auto* halfReadable =
        static_cast<char*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(halfReadable, nullptr);
    ASSERT_NE(VirtualAlloc(halfReadable, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
    const struct {
        const char* name;
        const char* from;
    } unreadable[] = {
        {"reserved", reserved},
        {"no access", noAccess},
        {"readable start, reserved end", halfReadable + 4096 - 60},
    };
    for (const auto& row : unreadable) {
        char copy[120] = {};
        SetLastError(sentinel);
        EXPECT_FALSE(copyFromView(copy, row.from, sizeof copy)) << row.name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID) << row.name;
        EXPECT_TRUE(copyFromView(copy, mapped.view, sizeof copy)) << row.name;
        EXPECT_EQ(std::string(copy, sizeof copy), content) << row.name;
    }
    EXPECT_TRUE(VirtualFree(reserved, 0, MEM_RELEASE));
    EXPECT_TRUE(VirtualFree(noAccess, 0, MEM_RELEASE));
    EXPECT_TRUE(VirtualFree(halfReadable, 0, MEM_RELEASE));
}

// The copy's handler takes only faults of the copy's own reads: another exception, raised after a
// copy installed the handler, reaches the handlers after it.
constexpr DWORD ownException = 0xE0564D01;
bool ownExceptionSeen = false;

LONG CALLBACK continueOwnException(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != ownException) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    ownExceptionSeen = true;
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(MappingCalls, CopyFromViewLeavesOtherExceptionsToTheirHandlers) {
    char from[8] = "record";
    char copy[8] = {};
    ASSERT_TRUE(copyFromView(copy, from, sizeof copy)); // installs the copy's handler, first
    void* last = AddVectoredExceptionHandler(0, continueOwnException);
    ASSERT_NE(last, nullptr);
    ownExceptionSeen = false;
    RaiseException(ownException, 0, 0, nullptr);
    EXPECT_TRUE(ownExceptionSeen);
    EXPECT_TRUE(RemoveVectoredExceptionHandler(last));
}

// A guard page met by the copy raises its one-time notice at the copy's own load, and that is no
// page that cannot come in: the notice goes on to the handlers behind the copy's (whoever set the
// guard, as for a stack that grows), and the copy then reads the page, its guard gone.
bool guardNoticeSeen = false;

LONG CALLBACK noteGuardPage(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_GUARD_PAGE) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    guardNoticeSeen = true;
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(MappingCalls, CopyFromViewLeavesAGuardPagesNoticeToItsHandlers) {
    const std::string content = patternBytes(120, 8);
    auto* guarded =
        static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(guarded, nullptr);
    std::memcpy(guarded, content.data(), content.size());
    DWORD before = 0;
    ASSERT_TRUE(VirtualProtect(guarded, 4096, PAGE_READONLY | PAGE_GUARD, &before));
    char copy[120] = {};
    ASSERT_TRUE(copyFromView(copy, content.data(), sizeof copy)); // installs the copy's handler
    void* last = AddVectoredExceptionHandler(0, noteGuardPage);
    ASSERT_NE(last, nullptr);
    guardNoticeSeen = false;
    std::memset(copy, 0, sizeof copy);
    SetLastError(sentinel);
    EXPECT_TRUE(copyFromView(copy, guarded, sizeof copy)) << GetLastError();
    EXPECT_TRUE(guardNoticeSeen);
    EXPECT_EQ(std::string(copy, sizeof copy), content);
    EXPECT_TRUE(RemoveVectoredExceptionHandler(last));
    EXPECT_TRUE(VirtualFree(guarded, 0, MEM_RELEASE));
}

// A fault writing the caller's buffer is the caller's, not a record that could not be read: the
// copy's handler leaves it to the handler behind it, which here gives the page access, and the
// copy then goes on and succeeds.
char* lockedBuffer = nullptr;
bool bufferFaultSeen = false;

LONG CALLBACK unlockBuffer(EXCEPTION_POINTERS* /*exception*/) {
    DWORD before = 0;
    if (bufferFaultSeen || !VirtualProtect(lockedBuffer, 4096, PAGE_READWRITE, &before)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    bufferFaultSeen = true;
    return EXCEPTION_CONTINUE_EXECUTION;
}

TEST_F(MappingCalls, CopyFromViewLeavesAFaultOfTheCallersBufferToItsHandlers) {
    const std::string content = patternBytes(120, 6);
    const MappedFile mapped(content);
    ASSERT_TRUE(mapped.ok());
    lockedBuffer =
        static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY));
    ASSERT_NE(lockedBuffer, nullptr);
    char copy[120] = {};
    ASSERT_TRUE(copyFromView(copy, mapped.view, sizeof copy)); // installs the copy's handler
    void* last = AddVectoredExceptionHandler(0, unlockBuffer);
    ASSERT_NE(last, nullptr);
    bufferFaultSeen = false;
    EXPECT_TRUE(copyFromView(lockedBuffer, mapped.view, 120));
    EXPECT_TRUE(bufferFaultSeen);
    EXPECT_EQ(std::string(lockedBuffer, 120), content);
    EXPECT_TRUE(RemoveVectoredExceptionHandler(last));
    EXPECT_TRUE(VirtualFree(lockedBuffer, 0, MEM_RELEASE));
}
#endif

} // namespace
