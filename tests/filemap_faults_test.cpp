// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Every failing step of FileMap's sequence, made to fail through the stand-in's test seam: what
// it saves, what it releases, and which security attributes reach the create path.
#include "FileMap.h"
#include "controller_mapping.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <memory>

namespace {

using seam::Call;
using seam::callCount;

constexpr char fileName[] = "vexmoor_stat.dat";
constexpr DWORD injected = 0x2345;

class FileMapFaults : public ::testing::Test {
  protected:
    FileMapFaults() { seam::resetSeam(); }
    ~FileMapFaults() override { seam::resetSeam(); }

    std::unique_ptr<FileMap> makeMap(const char* mappingName = "VXStatistics") {
        return std::make_unique<FileMap>(fileName, mappingName, recordSize, 0, 0,
                                         FileMap::ReadWrite, &callerAttributes);
    }

    ScopedWorkDirectory directory;
    SECURITY_ATTRIBUTES callerAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
};

struct FailureRow {
    const char* name;
    bool controllerRunning;
    Call failing;
    bool once;                     // only the first such call fails
    bool viewExpected;             // the create path recovered
    unsigned closeHandlesExpected; // during construction
};

TEST_F(FileMapFaults, EachFailingStepSavesItsCodeAndReleasesWhatItHeld) {
    const FailureRow rows[] = {
        {"open step, map view", true, Call::MapViewOfFile, true, true, 2},
        {"create path, CreateFileA", false, Call::CreateFileA, false, false, 0},
        {"create path, CreateFileMappingA", false, Call::CreateFileMappingA, false, false, 1},
        {"create path, map view", false, Call::MapViewOfFile, false, false, 2},
        {"both map views", true, Call::MapViewOfFile, false, false, 3},
    };
    for (const FailureRow& row : rows) {
        seam::resetSeam();
        std::filesystem::remove(fileName);
        unsigned char record[recordSize] = {7};
        std::unique_ptr<ControllerMapping> controller;
        if (row.controllerRunning) {
            controller = std::make_unique<ControllerMapping>(record);
            ASSERT_TRUE(controller->ok()) << row.name;
        }
        seam::failCall(row.failing, injected, 1, row.once);

        const auto map = makeMap();
        EXPECT_EQ(map->view() != nullptr, row.viewExpected) << row.name;
        EXPECT_EQ(callCount(Call::CloseHandle), row.closeHandlesExpected) << row.name;
        if (row.viewExpected) {
            // Recovered on the create path, whose object by the name is the controller's: its
            // record is the view, the file is let go, and the open step's code stays saved.
            EXPECT_EQ(map->lastError(), injected) << row.name;
            EXPECT_EQ(static_cast<const unsigned char*>(map->view())[0], 7) << row.name;
            EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE) << row.name;
            continue;
        }
        EXPECT_EQ(map->lastError(), injected) << row.name;
        EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE) << row.name;
        EXPECT_EQ(map->mappingHandle(), nullptr) << row.name;
        EXPECT_EQ(map->securityAttributesCopy(), nullptr) << row.name;
        EXPECT_EQ(callCount(Call::UnmapViewOfFile), 0u) << row.name;
    }
}

TEST_F(FileMapFaults, AFailedOpenStepLeavesTheCreatePathWithDefaultSecurity) {
    const auto map = makeMap();
    ASSERT_NE(map->view(), nullptr);
    EXPECT_EQ(callCount(Call::OpenFileMappingA), 1u);
    EXPECT_FALSE(seam::lastSecurityAttributes(Call::CreateFileA).given);
    EXPECT_FALSE(seam::lastSecurityAttributes(Call::CreateFileMappingA).given);
}

TEST_F(FileMapFaults, WithoutANameTheCallersAttributesReachTheCreatePath) {
    const auto map = makeMap(nullptr);
    ASSERT_NE(map->view(), nullptr);
    EXPECT_EQ(callCount(Call::OpenFileMappingA), 0u);
    for (Call call : {Call::CreateFileA, Call::CreateFileMappingA}) {
        const auto seen = seam::lastSecurityAttributes(call);
        ASSERT_TRUE(seen.given);
        EXPECT_EQ(seen.value.nLength, callerAttributes.nLength);
        EXPECT_EQ(seen.value.bInheritHandle, TRUE);
    }
}

TEST_F(FileMapFaults, SavesTheCodeBeforeAReleaseCanChangeIt) {
    seam::failCall(Call::CreateFileMappingA, ERROR_DISK_FULL);
    seam::failCall(Call::CloseHandle, ERROR_INVALID_HANDLE);
    // The file handle whose close is made to fail stays open for the rest of the run.
    [[maybe_unused]] const LeaksIgnored fileHandleStaysOpen;
    const auto map = makeMap();
    EXPECT_EQ(map->view(), nullptr);
    EXPECT_EQ(map->lastError(), ERROR_DISK_FULL);
}

TEST_F(FileMapFaults, AttachedByNameNeverMeasuresAFile) {
    unsigned char record[recordSize] = {};
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());
    const auto map = makeMap();
    ASSERT_NE(map->view(), nullptr);
    EXPECT_EQ(callCount(Call::CreateFileA), 0u);
    EXPECT_EQ(callCount(Call::GetFileSize), 0u);
    EXPECT_EQ(map->mappedBytes(), recordSize);
}

TEST_F(FileMapFaults, ReleaseGoesViewThenMappingThenFileAndOnlyOnce) {
    const auto map = makeMap();
    ASSERT_NE(map->view(), nullptr);
    seam::resetSeam();
    // A failing unmap must not stop the handles from being closed.
    seam::failCall(Call::UnmapViewOfFile, ERROR_INVALID_ADDRESS);
    const std::vector<seam::LoggedCall> expected = {
        {Call::UnmapViewOfFile, map->view()},
        {Call::CloseHandle, map->mappingHandle()},
        {Call::CloseHandle, map->fileHandle()},
    };
    map->close();
    EXPECT_EQ(seam::callLog(), expected);
    map->close();
    EXPECT_EQ(seam::callLog(), expected);
    EXPECT_EQ(callCount(Call::UnmapViewOfFile), 1u);
    EXPECT_EQ(callCount(Call::CloseHandle), 2u);
}

TEST_F(FileMapFaults, DestroyingAnEmptyMapMakesNoSystemCall) {
    seam::failCall(Call::CreateFileA, ERROR_ACCESS_DENIED);
    auto map = makeMap();
    ASSERT_EQ(map->view(), nullptr);
    const unsigned closes = callCount(Call::CloseHandle);
    map.reset();
    EXPECT_EQ(callCount(Call::CloseHandle), closes);
    EXPECT_EQ(callCount(Call::UnmapViewOfFile), 0u);
}

} // namespace

namespace {

// Write access refused, and then the file's size cannot be had: the read-only attempt gives up
// and closes its file, as a record it cannot measure may be shorter than the view.
TEST_F(FileMapFaults, TheReadOnlyAttemptGivesUpWhenTheFilesSizeIsUnknown) {
    writeFile(fileName, patternBytes(recordSize));
    seam::failCall(Call::OpenFileMappingA, ERROR_FILE_NOT_FOUND);
    seam::failCall(Call::CreateFileA, ERROR_ACCESS_DENIED, 1, true);
    seam::failCall(Call::GetFileSize, ERROR_INVALID_HANDLE);
    const auto map = makeMap();
    EXPECT_EQ(map->view(), nullptr);
    EXPECT_EQ(map->lastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(callCount(Call::CreateFileA), 2u);
    EXPECT_EQ(callCount(Call::CloseHandle), 1u);
    EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE);
}

// The extent a map records: the caller's, or its file's size and the rest of it after the view's
// offset, also past 4 GiB (a sparse file, which takes no room), where sizes and offsets go to the
// system in two words.
TEST_F(FileMapFaults, RecordsTheExtentOfItsFileAndViewInTwoWords) {
    constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
    constexpr std::uint64_t fileSize = 5 * gibibyte + 7;
    writeFile(fileName, "");
    std::filesystem::resize_file(fileName, fileSize);
    {
        std::fstream file(fileName, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(4 * gibibyte));
        file << "past four gibibytes";
    }
    const struct {
        std::uint64_t size;
        std::uint64_t offset;
        std::uint32_t bytes;
        std::uint64_t sizeRecorded;
        std::uint32_t bytesRecorded;
        const char* start; // what the view begins with
    } rows[] = {
        {0, 0, 120, fileSize, 120, ""},
        {fileSize, 4 * gibibyte, 20, fileSize, 20, "past four gibibytes"},
        {0, 4 * gibibyte, 0, fileSize, gibibyte + 7, "past four gibibytes"},
        {1, 0, 0, 1, 1, ""},
    };
    for (const auto& row : rows) {
        const FileMap map(fileName, nullptr, row.size, row.offset, row.bytes, FileMap::ReadOnly,
                          nullptr);
        ASSERT_NE(map.view(), nullptr) << row.size << "@" << row.offset;
        EXPECT_EQ(map.mappingSize(), row.sizeRecorded) << row.size << "@" << row.offset;
        EXPECT_EQ(map.mappedBytes(), row.bytesRecorded) << row.size << "@" << row.offset;
        EXPECT_EQ(std::string(static_cast<const char*>(map.view()), std::strlen(row.start)),
                  row.start)
            << row.size << "@" << row.offset;
    }
}

} // namespace
