// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// A view of a named file mapping object: attached by name when another process holds it,
// otherwise created over a file.
#pragma once

#include "view_copy.h"
#include "win32.h"

#include <cstddef>
#include <cstdint>

class FileMap {
  public:
    // Chooses the access rights of every step; stored in one byte. The program maps ReadWrite;
    // CopyOnWrite is unused but stays, as FileMap's interface defines all three modes.
    enum Mode : unsigned char { ReadOnly = 0, ReadWrite = 1, CopyOnWrite = 2 };

    // Never fails by itself: a null view() afterwards means nothing could be mapped, and
    // lastError() tells why. The mapping name is kept, not copied, and must outlive the object;
    // the security attributes are copied (their descriptor must stay valid during construction).
    FileMap(const char* fileName, const char* name, std::uint64_t maximumSize,
            std::uint64_t viewOffset, std::uint32_t viewBytes, Mode accessMode,
            const SECURITY_ATTRIBUTES* callerAttributes);
    ~FileMap();
    FileMap(const FileMap&) = delete;
    FileMap& operator=(const FileMap&) = delete;

    void* view() const { return viewBase; }
    // The Win32 code of the step that failed last; meaningful only while view() is null.
    DWORD lastError() const { return savedError; }
    // Whether the file this map was made over still reaches to the view's end, which another
    // program (a network share's server, the Linux host of wine) may have cut meanwhile. False
    // with the last error ERROR_FILE_INVALID when it was cut, or GetFileSize's when its size
    // cannot be had. A view opened by name holds no file: its holder alone can tell, so true.
    bool fileStillHolds() const;
    // Copies the first `bytes` of the view (copyFromView), through the file when this map was made
    // over one.
    bool copyOfView(void* copy, std::size_t bytes) const {
        return copyFromView(copy, viewBase, bytes, file, offset);
    }
    // Releases the view, the mapping handle, the file handle and the security-attributes copy;
    // may run any number of times.
    void close();

    HANDLE fileHandle() const { return file; }
    HANDLE mappingHandle() const { return mapping; }
    std::uint64_t mappingSize() const { return size; }
    std::uint32_t mappedBytes() const { return bytesToMap; }
    const SECURITY_ATTRIBUTES* securityAttributesCopy() const { return securityAttributes; }

  private:
    bool openByName();
    void createOverFile(const char* fileName);
    Mode currentMode() const;
    bool refusedWrite(DWORD code) const;
    bool fileIsOnlyItself() const;
    bool openForReading(const char* fileName);
    void fillIn();
    void failureCleanUp();

    HANDLE file;
    const char* mappingName;
    HANDLE mapping;
    void* viewBase;
    std::uint64_t size;
    std::uint64_t offset;
    std::uint32_t bytesToMap;
    Mode mode;
    SECURITY_ATTRIBUTES* securityAttributes;
    DWORD savedError;
    bool readOnlyView;
};
