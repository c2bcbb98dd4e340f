// Attachment of statistics records: the shared view of the controller's mapping, counted, or a
// private empty record when no view can be had.
#include "VXStatistics.h"

#include "FileMap.h"
#include "WMem.h"

#include <cstring>
#include <iostream>
#include <new>

FileMap* VXStatistics::sharedMap = nullptr;
std::int32_t VXStatistics::useCount = 0;

namespace {

constexpr char statisticsFileName[] = "vexmoor_stat.dat";
constexpr char statisticsMappingName[] = "VXStatistics";

// One line on the error stream: our words, then the system's text or the bare code.
void reportAttachFailure(DWORD savedError) {
    SetLastError(savedError);
    const DWORD code = GetLastError();
    const WErrMsg message;
    std::cerr << "Cannot open statistics file"
              << ": ";
    if (char* text = message.text()) {
        CharToOemA(text, text);
        std::cerr << text << std::flush; // the system's text ends in its own line break
    } else {
        std::cerr << "Error " << static_cast<std::int32_t>(code) << std::endl;
    }
}

} // namespace

void* VXStatistics::operator new(std::size_t /*size*/, SECURITY_ATTRIBUTES* securityAttributes) {
    // A failed mapping is kept too, so later requests repeat its report without retrying.
    if (sharedMap == nullptr) {
        sharedMap = new FileMap(statisticsFileName, statisticsMappingName, sizeof(VXStatistics), 0,
                                0, FileMap::ReadWrite, securityAttributes);
    }
    if (void* view = sharedMap->view()) {
        std::cout << "Using vexmoor_stat.dat log file." << std::endl;
        ++useCount;
        return view;
    }
    reportAttachFailure(sharedMap->lastError());
    std::cout << "Using memory log only." << std::endl;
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
