// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Hand-out and release of statistics records: the shared view with its use count, or a private
// empty record after the error report.
#include "ErrorLine.h"
#include "FileMap.h"
#include "VXStatistics.h"
#include "controller_mapping.h"
#include "detached_statistics.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr char fileName[] = "vexmoor_stat.dat";
const std::string usingFile = "Using vexmoor_stat.dat log file.\n";
const std::string usingMemory = "Using memory log only.\n";

bool allZero(const VXStatistics* record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    return std::all_of(bytes, bytes + sizeof(VXStatistics), [](unsigned char b) { return b == 0; });
}

class Attachment : public ::testing::Test {
  protected:
    ~Attachment() override {
        detachStatistics(); // each test starts detached
    }

    VXStatistics* obtain() { return new (&securityAttributes) VXStatistics; }

    ScopedWorkDirectory directory;
    SECURITY_ATTRIBUTES securityAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    CapturedStreams streams;
};

// The reason for a failure is the system's text as it stands, also one that carries inserts for
// arguments that no caller passes (natively "... into drive %1.").
TEST_F(Attachment, AReasonWithInsertsIsShownAsItStands) {
    writeCannotOpenStatistics(ERROR_WRONG_DISK);
    EXPECT_EQ(visible(streams.err()),
              visible("Cannot open statistics file: " + systemText(ERROR_WRONG_DISK)));
#ifndef _WIN32
    EXPECT_NE(streams.err().find("%1"), std::string::npos) << streams.err();
#endif
}

TEST_F(Attachment, HandsOutTheControllersRecordUntouched) {
    unsigned char record[recordSize];
    std::memcpy(record, patternBytes(recordSize).data(), sizeof record);
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());

    VXStatistics* statistics = obtain();
    ASSERT_NE(VXStatistics::sharedMap, nullptr);
    EXPECT_EQ(static_cast<void*>(statistics), VXStatistics::sharedMap->view());
    EXPECT_EQ(std::memcmp(statistics, record, sizeof record), 0);
    EXPECT_TRUE(VXStatistics::isShared(statistics));
    EXPECT_EQ(VXStatistics::useCount, 1);
    EXPECT_EQ(streams.out(), usingFile);
    EXPECT_EQ(streams.err(), "");
    EXPECT_FALSE(std::filesystem::exists(fileName));

    delete statistics;
    EXPECT_EQ(VXStatistics::sharedMap, nullptr);
    EXPECT_EQ(VXStatistics::useCount, 0);
    EXPECT_EQ(std::memcmp(controller.record(), record, sizeof record), 0);
}

TEST_F(Attachment, CreatesTheMissingFileAndHandsOutItsView) {
    VXStatistics* statistics = obtain();
    EXPECT_TRUE(VXStatistics::isShared(statistics));
    EXPECT_TRUE(allZero(statistics));
    EXPECT_EQ(streams.out(), usingFile);
    delete statistics;
    EXPECT_EQ(readFile(fileName), std::string(recordSize, '\0'));
}

TEST_F(Attachment, LeavesAnExistingFilesRecordAsItIs) {
    const std::string content = patternBytes(recordSize);
    writeFile(fileName, content);
    VXStatistics* statistics = obtain();
    ASSERT_TRUE(VXStatistics::isShared(statistics));
    EXPECT_EQ(std::memcmp(statistics, content.data(), recordSize), 0);
    delete statistics;
    EXPECT_EQ(readFile(fileName), content);
}

TEST_F(Attachment, FallsBackToAPrivateEmptyRecordAndSaysWhy) {
    std::filesystem::create_directory(fileName);
    const std::string expectedError =
        "Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED);
#ifndef _WIN32
    EXPECT_EQ(expectedError,
              "Cannot open statistics file: Access to the file or object is denied.\n");
#endif
    VXStatistics* statistics = obtain();
    EXPECT_EQ(visible(streams.err()), visible(expectedError));
    EXPECT_EQ(streams.out(), usingMemory);
    EXPECT_TRUE(allZero(statistics));
    EXPECT_FALSE(VXStatistics::isShared(statistics));
    EXPECT_EQ(VXStatistics::useCount, 0);
    ASSERT_NE(VXStatistics::sharedMap, nullptr);
    EXPECT_EQ(VXStatistics::sharedMap->view(), nullptr);
    FileMap* failed = VXStatistics::sharedMap;

    // No retry: even with the obstacle gone, the same report comes again and no file appears.
    std::filesystem::remove(fileName);
    streams.clear();
    VXStatistics* second = obtain();
    EXPECT_EQ(visible(streams.err()), visible(expectedError));
    EXPECT_EQ(streams.out(), usingMemory);
    EXPECT_NE(second, statistics);
    EXPECT_TRUE(allZero(second));
    EXPECT_EQ(VXStatistics::sharedMap, failed);
    EXPECT_FALSE(std::filesystem::exists(fileName));

    delete statistics;
    delete second;
    EXPECT_EQ(VXStatistics::sharedMap, failed);
    EXPECT_EQ(VXStatistics::useCount, 0);
}

TEST_F(Attachment, SharesOneViewAmongHoldersUntilTheLastRelease) {
    VXStatistics* first = obtain();
    VXStatistics* second = obtain();
    EXPECT_EQ(first, second);
    EXPECT_EQ(VXStatistics::useCount, 2);
    EXPECT_EQ(streams.out(), usingFile + usingFile);

    delete first;
    EXPECT_EQ(VXStatistics::useCount, 1);
    ASSERT_NE(VXStatistics::sharedMap, nullptr);
    EXPECT_EQ(VXStatistics::sharedMap->view(), static_cast<void*>(second));
    EXPECT_EQ(second->qsoCount, 0u); // still mapped

    delete second;
    EXPECT_EQ(VXStatistics::useCount, 0);
    EXPECT_EQ(VXStatistics::sharedMap, nullptr);
    // Everything was closed: the file can go, and the next request attaches afresh.
    EXPECT_TRUE(std::filesystem::remove(fileName));
    VXStatistics* third = obtain();
    EXPECT_TRUE(VXStatistics::isShared(third));
    EXPECT_TRUE(std::filesystem::exists(fileName));
    delete third;
}

TEST_F(Attachment, DeletingNullLeavesTheStateAlone) {
    VXStatistics* shared = obtain();
    FileMap* map = VXStatistics::sharedMap;
    delete static_cast<VXStatistics*>(nullptr);
    EXPECT_EQ(VXStatistics::useCount, 1);
    EXPECT_EQ(VXStatistics::sharedMap, map);
    EXPECT_FALSE(VXStatistics::isShared(nullptr));
    delete shared;
}

#ifndef _WIN32
TEST_F(Attachment, WritesTheBareCodeWhenTheSystemHasNoText) {
    const struct {
        DWORD code;
        const char* line;
    } cases[] = {
        {0x2345, "Cannot open statistics file: Error 9029\n"},
        {0xE0000001, "Cannot open statistics file: Error -536870911\n"},
        {0xFFFFFFFF, "Cannot open statistics file: Error -1\n"},
    };
    for (const auto& c : cases) {
        seam::resetSeam();
        seam::failCall(seam::Call::CreateFileA, c.code);
        streams.clear();
        VXStatistics* statistics = obtain();
        EXPECT_EQ(streams.err(), c.line);
        EXPECT_EQ(streams.out(), usingMemory);
        delete statistics;
        detachStatistics();
    }
    seam::resetSeam();
}

TEST_F(Attachment, MakesNoFurtherAttemptAfterAFailure) {
    seam::resetSeam();
    std::filesystem::create_directory(fileName);
    delete obtain();
    // The folder refuses writing, then reading as well.
    EXPECT_EQ(seam::callCount(seam::Call::OpenFileMappingA), 1u);
    EXPECT_EQ(seam::callCount(seam::Call::CreateFileA), 2u);
    delete obtain();
    EXPECT_EQ(seam::callCount(seam::Call::OpenFileMappingA), 1u);
    EXPECT_EQ(seam::callCount(seam::Call::CreateFileA), 2u);
    seam::resetSeam();
}
#endif

} // namespace

namespace {

TEST_F(Attachment, SnapshotCopiesTheSharedRecordAndLeavesItAlone) {
    const std::string content = patternBytes(recordSize, 7);
    writeFile(fileName, content);
    VXStatistics* statistics = obtain();
    ASSERT_TRUE(VXStatistics::isShared(statistics));
    streams.clear();

    VXStatistics snapshot;
    ASSERT_TRUE(VXStatistics::takeSnapshot(*statistics, snapshot));
    EXPECT_EQ(std::memcmp(&snapshot, content.data(), recordSize), 0);
    EXPECT_EQ(streams.out(), "");
    EXPECT_EQ(streams.err(), "");
    delete statistics;
    EXPECT_EQ(readFile(fileName), content);
}

// The controller writes between the copies as the test seam lets it: copies that never agree are
// made eight times and the last is taken; copies that agree end the copying at once.
TEST_F(Attachment, SnapshotCopiesUntilTwoCopiesAgreeAndAtMostEightTimes) {
    const struct {
        const char* name;
        unsigned writesBeforeCopies; // the controller writes before each of the first copies
        unsigned copies;
    } rows[] = {
        {"still record", 0, 2},
        {"written once, before the first copy", 1, 2},
        {"written before the first two copies", 2, 3},
        {"written before every copy", 99, 8},
    };
    for (const auto& row : rows) {
        writeFile(fileName, patternBytes(recordSize));
        VXStatistics* statistics = obtain();
        ASSERT_TRUE(VXStatistics::isShared(statistics));
        auto* live = reinterpret_cast<unsigned char*>(statistics);
        seam::resetSeam();
        seam::beforeCall(seam::Call::CopyFromView, [&row, live](unsigned copy) {
            if (copy <= row.writesBeforeCopies) {
                live[copy % recordSize] = static_cast<unsigned char>(copy);
            }
        });
        VXStatistics snapshot;
        EXPECT_TRUE(VXStatistics::takeSnapshot(*statistics, snapshot)) << row.name;
        EXPECT_EQ(seam::callCount(seam::Call::CopyFromView), row.copies) << row.name;
        EXPECT_EQ(std::memcmp(&snapshot, live, recordSize), 0) << row.name << ": not the last copy";
        seam::resetSeam();
        delete statistics;
    }
}

// A file cut short under the view (natively by anyone, under wine by the Linux host, on Windows
// on a network share) loses the record, wholly or only its end (where the view itself would read
// zeros); the snapshot gives up and the user is told as for a record that could not be attached,
// never shown bytes that are not the record's.
TEST_F(Attachment, SnapshotOfARecordWhoseFileShrankTakesTheFailurePath) {
    for (const std::uintmax_t cutTo : {0U, 60U}) {
        writeFile(fileName, patternBytes(recordSize));
        VXStatistics* statistics = obtain();
        ASSERT_TRUE(VXStatistics::isShared(statistics));
        streams.clear();
        ASSERT_TRUE(cutFileUnderItsViews(fileName, cutTo));

        VXStatistics snapshot;
        EXPECT_FALSE(VXStatistics::takeSnapshot(*statistics, snapshot)) << "cut to " << cutTo;
        EXPECT_EQ(visible(streams.err()),
                  visible("Cannot open statistics file: " + systemText(ERROR_FILE_INVALID)))
            << "cut to " << cutTo;
        EXPECT_EQ(streams.out(), usingMemory) << "cut to " << cutTo;
        delete statistics;
        EXPECT_EQ(VXStatistics::sharedMap, nullptr);
        EXPECT_EQ(std::filesystem::file_size(fileName), cutTo);
    }
}

// The file's size, measured after the copies, cannot be had: the record is not known whole, and
// the snapshot gives up with the reason.
TEST_F(Attachment, SnapshotGivesUpWhenItsFileCannotBeMeasured) {
    writeFile(fileName, patternBytes(recordSize));
    seam::resetSeam();
    VXStatistics* statistics = obtain();
    ASSERT_TRUE(VXStatistics::isShared(statistics));
    streams.clear();
    seam::failCall(seam::Call::GetFileSize, ERROR_INVALID_HANDLE,
                   seam::callCount(seam::Call::GetFileSize) + 1);
    VXStatistics snapshot;
    EXPECT_FALSE(VXStatistics::takeSnapshot(*statistics, snapshot));
    EXPECT_GT(seam::callCount(seam::Call::CopyFromView), 0u); // measured after the copies
    EXPECT_EQ(visible(streams.err()),
              visible("Cannot open statistics file: " + systemText(ERROR_INVALID_HANDLE)));
    EXPECT_EQ(streams.out(), usingMemory);
    seam::resetSeam();
    delete statistics;
}

// A file cut after the copies agreed, before it is measured once more: the record the copies hold
// is no longer the file's, and the snapshot gives up with the reason rather than show it.
TEST_F(Attachment, SnapshotGivesUpWhenItsFileIsCutAfterTheCopies) {
    writeFile(fileName, patternBytes(recordSize));
    VXStatistics* statistics = obtain();
    ASSERT_TRUE(VXStatistics::isShared(statistics));
    streams.clear();
    seam::resetSeam();
    bool cut = false;
    seam::beforeCall(seam::Call::GetFileSize,
                     [&cut](unsigned) { cut = cut || cutFileUnderItsViews(fileName, 60); });
    VXStatistics snapshot;
    EXPECT_FALSE(VXStatistics::takeSnapshot(*statistics, snapshot));
    ASSERT_TRUE(cut);
    EXPECT_EQ(seam::callCount(seam::Call::CopyFromView), 2u); // two copies agreed before the cut
    EXPECT_EQ(visible(streams.err()),
              visible("Cannot open statistics file: " + systemText(ERROR_FILE_INVALID)));
    EXPECT_EQ(streams.out(), usingMemory);
    seam::resetSeam();
    delete statistics;
}

// A private record (nothing could be attached) is copied as it stands, from memory: two copies
// that agree, no file measured and nothing said.
TEST_F(Attachment, SnapshotOfAPrivateRecordCopiesItAsItStands) {
    std::filesystem::create_directory(fileName);
    VXStatistics* statistics = obtain();
    ASSERT_FALSE(VXStatistics::isShared(statistics));
    const std::string content = patternBytes(recordSize, 3);
    std::memcpy(reinterpret_cast<unsigned char*>(statistics), content.data(), recordSize);
    streams.clear();
    seam::resetSeam();
    VXStatistics snapshot;
    EXPECT_TRUE(VXStatistics::takeSnapshot(*statistics, snapshot));
    EXPECT_EQ(std::memcmp(&snapshot, content.data(), recordSize), 0);
    EXPECT_EQ(seam::callCount(seam::Call::CopyFromView), 2u);
    EXPECT_EQ(seam::callCount(seam::Call::GetFileSize), 0u);
    EXPECT_EQ(streams.out(), "");
    EXPECT_EQ(streams.err(), "");
    seam::resetSeam();
    delete statistics;
}

// A file cut while its record is copied and written back before it is measured (a controller
// that rewrites its file from scratch, met at that moment): only the copies meet the cut. They
// read the record through the file, which gives them less than the record, and the snapshot gives
// up; the size check after the copies would find the file whole. So for a file the program could
// only read, as for one it may write.
TEST_F(Attachment, SnapshotSeesACutThatOnlyItsCopiesMeet) {
    const std::string record = patternBytes(recordSize);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        seam::resetSeam();
        writeFile(fileName, record);
        if (readOnly) {
            seam::failCall(seam::Call::CreateFileA, ERROR_ACCESS_DENIED, 1, true);
        }
        VXStatistics* statistics = obtain();
        ASSERT_TRUE(VXStatistics::isShared(statistics));
        // The premise: the first open for writing was refused, and the map reads its file.
        ASSERT_EQ(seam::callCount(seam::Call::CreateFileA), readOnly ? 2u : 1u);
        streams.clear();
        bool cut = false;
        bool writtenBack = false;
        seam::beforeCall(seam::Call::CopyFromView, [&cut](unsigned copy) {
            if (copy == 1) {
                cut = cutFileUnderItsViews(fileName, 0);
            }
        });
        seam::beforeCall(seam::Call::GetFileSize, [&cut, &writtenBack, &record](unsigned) {
            if (cut && !writtenBack) {
                std::fstream writer(fileName, std::ios::in | std::ios::out | std::ios::binary);
                writer.write(record.data(), static_cast<std::streamsize>(record.size()));
                writtenBack = static_cast<bool>(writer);
            }
        });

        VXStatistics snapshot;
        EXPECT_FALSE(VXStatistics::takeSnapshot(*statistics, snapshot));
        EXPECT_TRUE(cut);
        EXPECT_EQ(visible(streams.err()),
                  visible("Cannot open statistics file: " + systemText(ERROR_FILE_INVALID)));
        EXPECT_EQ(streams.out(), usingMemory);
        seam::resetSeam();
        delete statistics;
    }
}

// The controller starts while the program attaches: its object is not there when asked for by
// name, and is there when the program names its own object over the file. The program shows the
// controller's record, lets go of the file it opened (left empty, as created) and measures
// nothing of it.
TEST_F(Attachment, AControllerStartingMeanwhileGivesItsRecord) {
    unsigned char record[recordSize];
    std::memcpy(record, patternBytes(recordSize, 9).data(), sizeof record);
    const ControllerMapping controller(record);
    ASSERT_TRUE(controller.ok());
    seam::resetSeam();
    seam::failCall(seam::Call::OpenFileMappingA, ERROR_FILE_NOT_FOUND, 1, true);

    VXStatistics* statistics = obtain();
    ASSERT_TRUE(VXStatistics::isShared(statistics));
    EXPECT_EQ(VXStatistics::sharedMap->fileHandle(), INVALID_HANDLE_VALUE);
    VXStatistics snapshot;
    EXPECT_TRUE(VXStatistics::takeSnapshot(*statistics, snapshot)) << streams.err();
    EXPECT_EQ(std::memcmp(&snapshot, record, sizeof record), 0);
    EXPECT_EQ(streams.out(), usingFile);
    EXPECT_EQ(streams.err(), "");
    delete statistics;
    EXPECT_EQ(seam::heldObjects(), 0u);
    seam::resetSeam();
    EXPECT_EQ(std::memcmp(controller.record(), record, sizeof record), 0);
    ASSERT_TRUE(std::filesystem::exists(fileName));
    EXPECT_EQ(std::filesystem::file_size(fileName), 0u);
}

} // namespace
