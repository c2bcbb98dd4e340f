// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for version information: GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueA. The block is the ELF section ".vxversion" of the file: a 32-bit length, then
// "value path", NUL, text, NUL pairs ending with an empty path.
#include "error_table.h"
#include "seam_hooks.h"
#include "wide_text.h"
#include "win32.h"

#include <elf.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char sectionName[] = ".vxversion";

struct Section {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

bool readAt(int descriptor, void* into, std::size_t length, std::uint64_t offset) {
    return ::pread(descriptor, into, length, static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(length);
}

// Opens the program file for reading; -1 with the last error set when it cannot.
int openProgram(const wchar_t* fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const int descriptor =
        ::open(standin::pathBytesFromWide(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor == -1) {
        standin::setLastErrorFromErrno();
    }
    return descriptor;
}

// Bytes of the file from `start` on, read as one piece: the section-name table is read once for
// all the names in it, rather than once for each section.
class FileWindow {
  public:
    FileWindow(int file, std::uint64_t from) : descriptor(file) { fill(from); }

    // Whether the file holds `text` (its NUL included) at `offset`; the window moves there
    // when it does not cover those bytes.
    template <std::size_t size> bool holdsAt(std::uint64_t offset, const char (&text)[size]) {
        if (!covers(offset, size)) {
            fill(offset);
        }
        return covers(offset, size) && std::memcmp(bytes + (offset - start), text, size) == 0;
    }

  private:
    void fill(std::uint64_t from) {
        start = from;
        const ssize_t got = ::pread(descriptor, bytes, sizeof bytes, static_cast<off_t>(from));
        length = got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    bool covers(std::uint64_t offset, std::size_t size) const {
        return offset >= start && offset - start <= length && length - (offset - start) >= size;
    }

    int descriptor;
    std::uint64_t start = 0;
    std::size_t length = 0;
    char bytes[4096];
};

// Finds the version section of an open 64-bit ELF file; false with the last error set otherwise.
bool findVersionSection(int descriptor, Section& found) {
    Elf64_Ehdr header{};
    bool isElf = readAt(descriptor, &header, sizeof header, 0) &&
                 std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
                 header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shentsize == sizeof(Elf64_Shdr);
    std::vector<Elf64_Shdr> sections(isElf ? header.e_shnum : 0);
    isElf =
        isElf && header.e_shstrndx < sections.size() &&
        readAt(descriptor, sections.data(), sections.size() * sizeof(Elf64_Shdr), header.e_shoff);
    bool present = false;
    if (isElf) {
        const Elf64_Shdr& names = sections[header.e_shstrndx];
        FileWindow nameTable(descriptor, names.sh_offset);
        const auto version =
            std::find_if(sections.begin(), sections.end(), [&](const Elf64_Shdr& section) {
                return section.sh_name < names.sh_size && section.sh_type == SHT_PROGBITS &&
                       nameTable.holdsAt(names.sh_offset + section.sh_name, sectionName);
            });
        present = version != sections.end();
        if (present) {
            found = Section{version->sh_offset, version->sh_size};
        }
    }
    if (!present) {
        SetLastError(isElf ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_BAD_FORMAT);
    }
    return present;
}

// The NUL that ends the text at `at`, or null when there is none before `end`.
const char* nulBefore(const char* at, const char* end) {
    if (at >= end) {
        return nullptr;
    }
    return static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
}

} // namespace

// The block's size, or 0 with ERROR_FILE_NOT_FOUND (no such file), ERROR_BAD_FORMAT (not a 64-bit
// ELF file) or ERROR_RESOURCE_TYPE_NOT_FOUND (no version section).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
    if (seam::injectedFailure(seam::Call::GetFileVersionInfoSizeW)) {
        return seam::failedResult<seam::Call::GetFileVersionInfoSizeW>();
    }
    if (handle != nullptr) {
        *handle = 0;
    }
    const int descriptor = openProgram(fileName);
    if (descriptor == -1) {
        return 0;
    }
    Section section;
    const bool present = findVersionSection(descriptor, section);
    ::close(descriptor);
    return present ? static_cast<DWORD>(section.size) : 0;
}

// Copies up to `size` bytes of the block; a cut block records its shorter length.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data) {
    if (seam::injectedFailure(seam::Call::GetFileVersionInfoW)) {
        return seam::failedResult<seam::Call::GetFileVersionInfoW>();
    }
    if (data == nullptr || size < sizeof(std::uint32_t)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const int descriptor = openProgram(fileName);
    if (descriptor == -1) {
        return FALSE;
    }
    Section section;
    const bool present = findVersionSection(descriptor, section);
    const std::size_t length = std::min<std::size_t>(size, present ? section.size : 0);
    const bool copied = present && readAt(descriptor, data, length, section.offset);
    ::close(descriptor);
    if (!present) {
        return FALSE;
    }
    if (!copied) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    std::uint32_t recorded = 0;
    std::memcpy(&recorded, data, sizeof recorded);
    recorded = std::min<std::uint32_t>(recorded, static_cast<std::uint32_t>(length));
    std::memcpy(data, &recorded, sizeof recorded);
    return TRUE;
}

// Finds a text value by its path, ignoring case as Windows does; FALSE with
// ERROR_RESOURCE_TYPE_NOT_FOUND when the block has no such value.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    if (seam::injectedFailure(seam::Call::VerQueryValueA)) {
        return seam::failedResult<seam::Call::VerQueryValueA>();
    }
    if (block == nullptr || subBlock == nullptr || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const char*>(block);
    std::uint32_t blockLength = 0;
    std::memcpy(&blockLength, bytes, sizeof blockLength);
    const char* end = bytes + blockLength;
    const char* entry = bytes + sizeof blockLength;
    while (entry < end && *entry != '\0') {
        const char* pathEnd = nulBefore(entry, end);
        const char* text = pathEnd != nullptr ? pathEnd + 1 : end;
        const char* textEnd = nulBefore(text, end);
        if (textEnd == nullptr) {
            break;
        }
        if (::strcasecmp(entry, subBlock) == 0) {
            *buffer = const_cast<char*>(text);
            if (length != nullptr) {
                *length = static_cast<UINT>(textEnd - text + 1);
            }
            return TRUE;
        }
        entry = textEnd + 1;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}
