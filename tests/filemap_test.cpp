// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// FileMap with the values the store uses: attached by name, through the file, or not at all.
#include "FileMap.h"
#include "controller_mapping.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

constexpr char fileName[] = "vexmoor_stat.dat";
constexpr char mappingName[] = "VXStatistics";

class FileMapTest : public ::testing::Test {
  protected:
    std::unique_ptr<FileMap> makeStatisticsMap() {
        return std::make_unique<FileMap>(fileName, mappingName, recordSize, 0, 0,
                                         FileMap::ReadWrite, &securityAttributes);
    }

    ScopedWorkDirectory directory;
    SECURITY_ATTRIBUTES securityAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

TEST_F(FileMapTest, AttachesToTheControllersObjectByName) {
    unsigned char record[recordSize];
    std::memcpy(record, patternBytes(recordSize).data(), sizeof record);
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());

    const auto map = makeStatisticsMap();
    ASSERT_NE(map->view(), nullptr);
    EXPECT_EQ(std::memcmp(map->view(), record, sizeof record), 0);
    EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE);
    EXPECT_NE(map->mappingHandle(), nullptr);
    EXPECT_EQ(map->mappedBytes(), recordSize);
    EXPECT_EQ(map->lastError(), 0u);
    ASSERT_NE(map->securityAttributesCopy(), nullptr);
    EXPECT_NE(map->securityAttributesCopy(), &securityAttributes);
    EXPECT_FALSE(std::filesystem::exists(fileName));
}

TEST_F(FileMapTest, CreatesAMissingFileHoldingTheEmptyRecord) {
    const auto map = makeStatisticsMap();
    ASSERT_NE(map->view(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(map->view()), recordSize),
              std::string(recordSize, '\0'));
    EXPECT_NE(map->fileHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(map->mappedBytes(), recordSize);
    // The failed open step's code stays; it means nothing while there is a view.
    EXPECT_EQ(map->lastError(), ERROR_FILE_NOT_FOUND);
    // A failed open step released the copy of the security attributes.
    EXPECT_EQ(map->securityAttributesCopy(), nullptr);
    map->close();
    EXPECT_EQ(readFile(fileName), std::string(recordSize, '\0'));
}

TEST_F(FileMapTest, ExtendsOnlyAShorterFileAndKeepsEveryByte) {
    const struct {
        std::size_t length;
        std::size_t expectedLength;
    } cases[] = {{1, recordSize},
                 {recordSize - 1, recordSize},
                 {recordSize, recordSize},
                 {recordSize + 1, recordSize + 1},
                 {4096, 4096}};
    for (const auto& c : cases) {
        const std::string content = patternBytes(c.length, static_cast<unsigned>(c.length));
        writeFile(fileName, content);
        {
            const auto map = makeStatisticsMap();
            ASSERT_NE(map->view(), nullptr) << c.length;
            const std::size_t kept = std::min(c.length, recordSize);
            EXPECT_EQ(std::memcmp(map->view(), content.data(), kept), 0) << c.length;
        }
        std::string expected = content;
        expected.resize(c.expectedLength, '\0');
        EXPECT_EQ(readFile(fileName), expected) << c.length;
    }
}

TEST_F(FileMapTest, GetsNoViewWhenTheFileCannotBeOpened) {
    std::filesystem::create_directory(fileName);
    const auto map = makeStatisticsMap();
    EXPECT_EQ(map->view(), nullptr);
    EXPECT_EQ(map->lastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(map->mappingHandle(), nullptr);
    EXPECT_EQ(map->securityAttributesCopy(), nullptr);
}

TEST_F(FileMapTest, WithoutANameKeepsTheSecurityAttributesAndMapsTheFile) {
    const SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    FileMap map(fileName, nullptr, recordSize, 0, 0, FileMap::ReadWrite, &inheritable);
    ASSERT_NE(map.view(), nullptr);
    ASSERT_NE(map.securityAttributesCopy(), nullptr);
    EXPECT_EQ(map.securityAttributesCopy()->nLength, inheritable.nLength);
    EXPECT_EQ(map.securityAttributesCopy()->bInheritHandle, TRUE);
    EXPECT_EQ(map.lastError(), 0u);
    // Unnamed: nothing else can find it by the statistics name.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, mappingName), nullptr);
}

TEST_F(FileMapTest, RecordsTheFilesSizeWhenGivenNone) {
    const std::string content = patternBytes(300);
    writeFile(fileName, content);
    FileMap map(fileName, mappingName, 0, 0, 0, FileMap::ReadOnly, nullptr);
    ASSERT_NE(map.view(), nullptr);
    EXPECT_EQ(map.mappingSize(), 300u);
    EXPECT_EQ(map.mappedBytes(), 300u);
    EXPECT_EQ(std::memcmp(map.view(), content.data(), content.size()), 0);
    map.close();
    EXPECT_EQ(readFile(fileName), content);
}

// The modes keep the values that callers store in a byte. A copy-on-write map, which the program
// does not use, takes writes into its view alone: the file keeps its bytes.
TEST_F(FileMapTest, ACopyOnWriteViewKeepsItsWritesFromTheFile) {
    EXPECT_EQ(FileMap::ReadOnly, 0);
    EXPECT_EQ(FileMap::ReadWrite, 1);
    EXPECT_EQ(FileMap::CopyOnWrite, 2);
    const std::string content = patternBytes(recordSize);
    writeFile(fileName, content);
    {
        FileMap map(fileName, mappingName, recordSize, 0, 0, FileMap::CopyOnWrite, nullptr);
        ASSERT_NE(map.view(), nullptr);
        auto* view = static_cast<unsigned char*>(map.view());
        view[0] = static_cast<unsigned char>(~view[0]);
        EXPECT_EQ(view[0], static_cast<unsigned char>(~content[0]));
    }
    EXPECT_EQ(readFile(fileName), content);
}

// Offsets and sizes are 64-bit: a view that starts past 4 GiB (in a sparse file) shows the bytes
// there, not those at the offset's low word.
TEST_F(FileMapTest, AViewPastFourGibibytesShowsTheBytesThere) {
    constexpr std::uint64_t offset = std::uint64_t{1} << 32;
    ASSERT_TRUE(makeFileOfSize(fileName, offset + recordSize));
    const std::string content = patternBytes(recordSize, 3);
    {
        std::fstream file(fileName, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        ASSERT_TRUE(file.good());
    }
    FileMap map(fileName, nullptr, 0, offset, recordSize, FileMap::ReadOnly, nullptr);
    ASSERT_NE(map.view(), nullptr) << map.lastError();
    EXPECT_EQ(map.mappingSize(), offset + recordSize);
    EXPECT_EQ(std::memcmp(map.view(), content.data(), recordSize), 0);
}

// A file whose size has a low word of all ones holds the record like any other: that size is no
// failure to read it.
TEST_F(FileMapTest, AFileOfAllOnesInItsSizeStillHoldsTheRecord) {
    ASSERT_TRUE(makeFileOfSize(fileName, INVALID_FILE_SIZE));
    const auto map = makeStatisticsMap();
    ASSERT_NE(map->view(), nullptr);
    EXPECT_TRUE(map->fileStillHolds());
}

TEST_F(FileMapTest, CloseReleasesEverythingAndMayRunAgain) {
    const auto map = makeStatisticsMap();
    ASSERT_NE(map->view(), nullptr);
    map->close();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(map->view(), nullptr);
        EXPECT_EQ(map->mappingHandle(), nullptr);
        EXPECT_EQ(map->fileHandle(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(map->securityAttributesCopy(), nullptr);
        map->close();
    }
    // Released: the file can be removed at once, even on Windows.
    EXPECT_TRUE(std::filesystem::remove(fileName));
}

#ifdef _WIN32
// The object made over the file carries the controller's name only when it is made for writing:
// a read-only object under that name, made when write access was refused, would be handed to a
// controller starting meanwhile, which could then not map it for writing. (Natively a file-backed
// object is known to its process alone, so there is no name to check.)
TEST_F(FileMapTest, OnlyAWritableObjectOverTheFileTakesTheName) {
    writeFile(fileName, patternBytes(recordSize));
    for (const bool writeRefused : {false, true}) {
        SCOPED_TRACE(writeRefused ? "write access refused" : "read and write");
        seam::resetSeam();
        if (writeRefused) {
            seam::failCall(seam::Call::CreateFileA, ERROR_ACCESS_DENIED, 1, true);
        }
        const auto map = makeStatisticsMap();
        seam::resetSeam();
        ASSERT_NE(map->view(), nullptr);
        EXPECT_EQ(std::memcmp(map->view(), patternBytes(recordSize).data(), recordSize), 0);
        HANDLE byName = OpenFileMappingA(FILE_MAP_READ, FALSE, mappingName);
        EXPECT_EQ(byName != nullptr, !writeRefused);
        if (byName != nullptr) {
            CloseHandle(byName);
        }
    }
}
#endif

} // namespace
