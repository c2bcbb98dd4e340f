// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Attachment of statistics records: the shared view of the controller's mapping, counted, or a
// private empty record when no view can be had.
#include "VXStatistics.h"

#include "ErrorLine.h"
#include "FileMap.h"
#include "view_copy.h"

#include <cstring>
#include <iostream>
#include <new>

FileMap* VXStatistics::sharedMap = nullptr;
std::int32_t VXStatistics::useCount = 0;

namespace {

constexpr char statisticsFileName[] = "vexmoor_stat.dat";
constexpr char statisticsMappingName[] = "VXStatistics";

// The record is copied until two copies in a row agree, at most this many times.
constexpr int snapshotAttempts = 8;

// What the user is told when no usable record can be had: the reason (ErrorLine.cpp), then the
// private record. Each line to standard output is flushed at once, so that it is out while the box
// that follows waits for the user.
void reportUnusable(DWORD code) {
    writeCannotOpenStatistics(code);
    std::cout << "Using memory log only.\n" << std::flush;
}

} // namespace

// The attributes go on to CreateFileMappingA, which takes them as they are, not const.
// cppcheck-suppress constParameterPointer
void* VXStatistics::operator new(std::size_t /*size*/, SECURITY_ATTRIBUTES* securityAttributes) {
    // A failed mapping is kept too, so later requests repeat its report without retrying.
    if (sharedMap == nullptr) {
        // The view spans the record alone, so that an object of any size maps as cheaply.
        sharedMap = new FileMap(statisticsFileName, statisticsMappingName, sizeof(VXStatistics), 0,
                                sizeof(VXStatistics), FileMap::ReadWrite, securityAttributes);
    }
    if (void* view = sharedMap->view()) {
        std::cout << "Using vexmoor_stat.dat log file.\n" << std::flush;
        ++useCount;
        return view;
    }
    reportUnusable(sharedMap->lastError());
    return ::operator new(sizeof(VXStatistics));
}

// NOLINTNEXTLINE(misc-new-delete-overloads)
void VXStatistics::operator delete(void* record) {
    if (record == nullptr) {
        return;
    }
    if (!isShared(record)) {
        ::operator delete(record);
        return;
    }
    if (--useCount >= 1) {
        return;
    }
    delete sharedMap;
    sharedMap = nullptr;
}

VXStatistics::VXStatistics() noexcept {
    if (!isShared(this)) {
        std::memset(static_cast<void*>(this), 0, sizeof(VXStatistics));
    }
}

bool VXStatistics::isShared(const void* record) {
    return record != nullptr && sharedMap != nullptr && record == sharedMap->view();
}

// The controller writes the record without a lock, sequence number or busy flag. Two copies that
// agree show that no write landed while they were made, which rules out a report that mixes
// updates made while it was being written. They cannot show that the record was consistent: a
// controller paused halfway through an update holds a half-written record still, and every copy
// agrees on it. Only a sequence number in the record could tell. Under constant writes the last
// copy is used as it is. Each copy fails on a backing cut short under the view where the platform
// can see it, and a file the program mapped itself is read through the file, so its copies see
// any cut; its size is checked once more after the copies, so that a file cut by then gives the
// warning rather than a record it no longer holds.
bool VXStatistics::takeSnapshot(const VXStatistics& live, VXStatistics& snapshot) {
    const bool shared = isShared(&live);
    const auto copyOf = [shared, &live](VXStatistics& copy) {
        return shared ? sharedMap->copyOfView(&copy, sizeof(VXStatistics))
                      : copyFromView(&copy, &live, sizeof(VXStatistics));
    };
    VXStatistics previous;
    bool readable = copyOf(previous);
    bool agreed = false;
    for (int attempt = 1; readable && !agreed && attempt < snapshotAttempts; ++attempt) {
        readable = copyOf(snapshot);
        agreed = readable && std::memcmp(&previous, &snapshot, sizeof(VXStatistics)) == 0;
        previous = snapshot;
    }
    const bool whole = readable && (!shared || sharedMap->fileStillHolds());
    if (!whole) {
        reportUnusable(GetLastError());
        return false;
    }
    return true;
}
