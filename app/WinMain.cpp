// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The whole run of vxstats: obtain the record, take the caption, then show the report or the
// warning, and return the exit code.
#include "ErrorLine.h"
#include "FileVerInfo.h"
#include "StatisticsReport.h"
#include "VXStatistics.h"
#include "win32.h"

#include <string>

namespace {

constexpr char fallbackCaption[] = "Vexmoor statistics";
constexpr char warningText[] = "Error opening statistics file vexmoor_stat.dat.";

// The program's own file, as the system knows it. The first argument will not do: started from a
// console as "vxstats", it names no file that the version calls can find. Wide, because the ANSI
// code page of a Windows without UTF-8 cannot write every folder's name (a Cyrillic folder on a
// Western system). Empty when the system cannot tell, which leaves the fallback caption.
std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) { // a failure gives 0: the empty path
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // cut short: a longer path
    }
}

// A box that could not be shown told the user nothing, so the run is not a success: natively
// the box is standard output, which may be closed, full or a pipe whose reader has gone.
int showBox(const char* text, const char* caption, UINT type, int exitCode) {
    if (MessageBoxA(nullptr, text, caption, type) == 0) {
        writeCannotShowBox(GetLastError());
        return 1;
    }
    return exitCode;
}

} // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    SECURITY_ATTRIBUTES securityAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    // More than an allocation: VXStatistics::operator new attaches to the controller's record (or
    // maps the statistics file, creating it when missing), says which on standard output, and
    // hands out that live view; when nothing can be attached it writes the reason and "Using
    // memory log only." and hands out a private empty record instead (store/VXStatistics.cpp).
    VXStatistics* statistics = new (&securityAttributes) VXStatistics;

    // The caption may point into the version block, which lives until the return.
    const FileVerInfo versionInfo(programPath().c_str());
    const char* caption = versionInfo.queryValue(nullptr);
    if (caption == nullptr) {
        caption = fallbackCaption;
    }

    // The record is released before either box, so no handle on the statistics is held while
    // the user reads it. The report is written from a snapshot, as the controller may write the
    // live record at any moment.
    VXStatistics snapshot;
    if (VXStatistics::isShared(statistics) && VXStatistics::takeSnapshot(*statistics, snapshot)) {
        writeStatisticsReport(reportStream, snapshot);
        delete statistics;
        const int exitCode = showBox(reportStream.str(), caption, MB_ICONINFORMATION, 0);
        // str() froze the buffer; unfreezing lets the stream free it at exit.
        reportStream.freeze(false);
        return exitCode;
    }
    delete statistics;
    return showBox(warningText, caption, MB_ICONWARNING, 1);
}
