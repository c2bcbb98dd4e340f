// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The program's own version information, read the way the caption is taken.
#include "FileVerInfo.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <tuple>

#ifndef _WIN32
#include "program_run.h"

#include <elf.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// The version information of the program under test: the build's, or a shipped one's.
const std::string program = programUnderTest(VXSTATS_PATH);

// The wide form of an ASCII path, as the version calls take it.
std::wstring widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(VersionInfo, CarriesEveryStringInTheUsEnglishTable) {
    const FileVerInfo info(widen(program).c_str());
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"CompanyName", "Vexmoor Radio Group"},
        {"FileDescription", "Vexmoor Statistics Utility ver 1.01"},
        {"FileVersion", VX_PROJECT_VERSION},
        {"InternalName", "vxstats"},
        {"LegalCopyright", "Copyright (C) 2026 Vexmoor Radio Group"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "vxstats.exe"},
        {"ProductName", ""},
        {"ProductVersion", "1.01"},
    };
    for (const auto& key : keys) {
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + key.key;
        const char* value = info.queryValue(path.c_str());
        ASSERT_NE(value, nullptr) << key.key;
        EXPECT_STREQ(value, key.value) << key.key;
    }
    ASSERT_NE(info.queryValue(nullptr), nullptr);
    EXPECT_STREQ(info.queryValue(nullptr), "Vexmoor Statistics Utility ver 1.01");
    EXPECT_EQ(info.queryValue("\\StringFileInfo\\040704B0\\FileDescription"), nullptr);
    EXPECT_EQ(info.queryValue("\\StringFileInfo\\040904E4\\Comments"), nullptr);
}

TEST(VersionInfo, AFileWithoutOneGivesNothing) {
#ifdef _WIN32
    const std::string other = "C:\\windows\\system32\\nonexistent.exe";
#else
    const std::string other = "/bin/true";
#endif
    // No block, so nothing is allocated for one.
    seam::resetSeam();
    const FileVerInfo info(widen(other).c_str());
    EXPECT_EQ(info.queryValue(nullptr), nullptr);
    EXPECT_EQ(seam::callCount(seam::Call::LocalAlloc), 0u);
    const FileVerInfo missing(L"no-such-program");
    EXPECT_EQ(missing.queryValue(nullptr), nullptr);
    const FileVerInfo unnamed(L"");
    EXPECT_EQ(unnamed.queryValue(nullptr), nullptr);

    char block[64];
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(L"no-such-program", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(L"no-such-program", 0, sizeof block, block));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
#ifndef _WIN32
    // A program without the block, and a file that is no program, each with its own reason.
    const std::string notAProgram = scratchDirectory() + "/not-a-program";
    writeFile(notAProgram, "plain text, no ELF header\n");
    // And the program's own ELF header with no sections, whose section names are then in a
    // section past the last.
    std::string headerOnly = readFile(VXSTATS_PATH).substr(0, sizeof(Elf64_Ehdr));
    Elf64_Ehdr header{};
    std::memcpy(&header, headerOnly.data(), sizeof header);
    header.e_shoff = sizeof header;
    header.e_shnum = 0;
    header.e_shstrndx = 0;
    std::memcpy(headerOnly.data(), &header, sizeof header);
    const std::string noSections = scratchDirectory() + "/no-sections";
    writeFile(noSections, headerOnly);
    const struct {
        const char* path;
        DWORD code;
    } rows[] = {{"/bin/true", ERROR_RESOURCE_TYPE_NOT_FOUND},
                {notAProgram.c_str(), ERROR_BAD_FORMAT},
                {noSections.c_str(), ERROR_BAD_FORMAT}};
    for (const auto& row : rows) {
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeW(widen(row.path).c_str(), nullptr), 0u) << row.path;
        EXPECT_EQ(GetLastError(), row.code) << row.path;
    }
    std::filesystem::remove(notAProgram);
    std::filesystem::remove(noSections);
    // A query without a block, a path or a place for the answer.
    void* text = nullptr;
    UINT length = 0;
    const char* path = "\\StringFileInfo\\040904E4\\FileDescription";
    for (const auto& [what, from, subBlock, buffer] :
         {std::tuple<const char*, const void*, const char*, void**>{"no block", nullptr, path,
                                                                    &text},
          {"no path", block, nullptr, &text},
          {"no place", block, path, nullptr}}) {
        SetLastError(0);
        EXPECT_FALSE(VerQueryValueA(from, subBlock, buffer, &length)) << what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << what;
    }
#endif
}

// The program's own path, whole or cut to the buffer, as the caption's lookup relies on it.
TEST(VersionInfo, ModuleFileNameIsTheProgramsPathOrItsStartCutToTheBuffer) {
    wchar_t whole[4096];
    std::wmemset(whole, L'#', 4096);
    const DWORD length = GetModuleFileNameW(nullptr, whole, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::wcslen(whole), length);
    EXPECT_NE(std::wstring(whole).find(L"version_info_test"), std::wstring::npos);

    wchar_t cut[5];
    std::wmemset(cut, L'#', 5);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, cut, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Windows since Vista and the stand-in end the cut text with a NUL; wine, like Windows XP,
    // fills the whole buffer. Callers that grow the buffer need neither.
    EXPECT_EQ(std::wstring(cut, 4), std::wstring(whole, 4));
    EXPECT_TODO_WINE(cut[4] == L'\0');

    // A buffer exactly as long as the path leaves no room for its NUL, so the path is cut there;
    // one character more holds it whole. Neither is written past its end.
    const struct {
        DWORD size;
        bool cutShort;
    } rows[] = {{length, true}, {length + 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        std::wstring buffer(row.size + 1, L'#');
        SetLastError(0);
        EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), row.size), row.size - !row.cutShort);
        EXPECT_EQ(buffer[row.size], L'#');
        if (row.cutShort) {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(buffer.substr(0, length - 1), std::wstring(whole, length - 1));
            EXPECT_TODO_WINE(buffer[length - 1] == L'\0');
        } else {
            EXPECT_EQ(buffer.substr(0, length + 1), std::wstring(whole, length + 1));
        }
    }
}

#ifndef _WIN32
// Where /proc is not mounted (a chroot, a container) the program's own path cannot be had: the
// call fails with the system's reason, and the caption falls back to the built-in one.
TEST(VersionInfo, ModuleFileNameWithoutProcFailsWithTheReason) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hide /proc in a mount namespace of its own";
    }
    const auto withoutProc = [] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
            endChild(2);
        }
        wchar_t path[64];
        SetLastError(0);
        const DWORD length = GetModuleFileNameW(nullptr, path, 64);
        endChild(length == 0 && GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1);
    };
    // endChild: the child must not run the test process's clean-up (its scratch folder is shared).
    EXPECT_EXIT(withoutProc(), ::testing::ExitedWithCode(0), "");
}
#endif

// Buffers of no room and of room for the NUL alone, as a caller that starts small would pass.
TEST(VersionInfo, ModuleFileNameIntoBuffersOfNoneAndOneCharacter) {
    wchar_t buffer[2] = {L'#', L'#'};
    // Failed by the seam, as the fault sweep fails it: 0 and the error, nothing written.
    seam::resetSeam();
    seam::failCall(seam::Call::GetModuleFileNameW, ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 2), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(buffer[0], L'#');
    seam::resetSeam();

    SetLastError(0xDEADBEEF);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 0), 0u);
    EXPECT_NE(GetLastError(), DWORD{0xDEADBEEF});
    EXPECT_EQ(buffer[0], L'#');

    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 1), 1u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TODO_WINE(buffer[0] == L'\0');
    EXPECT_EQ(buffer[1], L'#');
}

// The outputs besides the block: the size query's handle, and the length of a text value with its
// NUL.
TEST(VersionInfo, SizeQueryClearsItsHandleAndTextQueryGivesTheLength) {
    DWORD handle = 0xDEADBEEF;
    const DWORD size = GetFileVersionInfoSizeW(widen(program).c_str(), &handle);
    ASSERT_NE(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(widen(program).c_str(), handle, size, block.data()));
    void* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &text, &length));
    EXPECT_STREQ(static_cast<const char*>(text), "1.01");
    EXPECT_EQ(length, 5u);
}

#ifndef _WIN32
// The stand-in's block cut to the caller's buffer: the values past the cut are not found, and
// nothing past the buffer is read (the sanitizer build sees every byte). A buffer too small for
// the block's length is refused with its own error.
TEST(VersionInfo, ABlockCutToTheBufferHoldsOnlyWhatFits) {
    const std::wstring path = widen(program);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 40u);
    // The 40 bytes end where a page that cannot be read begins.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    char* cut = static_cast<char*>(pages) + page - 40;
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, 40, cut));
    void* text = nullptr;
    SetLastError(0);
    EXPECT_FALSE(VerQueryValueA(cut, "\\StringFileInfo\\040904E4\\ProductVersion", &text, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    munmap(pages, 2 * page);

    char tiny[3] = {'#', '#', '#'};
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, sizeof tiny, tiny));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(tiny, 3), "###");
}

// No file named: both calls refuse it with ERROR_INVALID_PARAMETER, clear the size query's handle
// and write nothing into the caller's buffer.
TEST(VersionInfo, NoFileNamedIsRefused) {
    DWORD handle = 7;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, &handle), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(handle, 0u);
    char block[64];
    std::memset(block, '#', sizeof block);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(nullptr, 0, sizeof block, block));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(std::string(block, sizeof block), std::string(sizeof block, '#'));
}

// A block whose last text ends exactly at its recorded end, right before a page that cannot be
// read: a value that is not there is not found, and nothing past the block is read. Reading the
// block leaves no descriptor open.
TEST(VersionInfo, TheStandInReadsNothingPastTheBlockAndKeepsNoDescriptor) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pages =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    constexpr char entries[] = "\\A\0b";
    constexpr std::uint32_t length = sizeof(std::uint32_t) + sizeof entries;
    char* block = static_cast<char*>(pages) + page - length;
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, entries, sizeof entries);
    void* text = nullptr;
    EXPECT_FALSE(VerQueryValueA(block, "\\C", &text, nullptr));
    ASSERT_TRUE(VerQueryValueA(block, "\\a", &text, nullptr));
    EXPECT_STREQ(static_cast<const char*>(text), "b");
    // The list ends at its empty path: what lies after it, inside the block, is no value.
    constexpr char ended[] = "\\A\0b\0\0\\C\0d";
    constexpr std::uint32_t endedLength = sizeof(std::uint32_t) + sizeof ended;
    char* endedBlock = static_cast<char*>(pages) + page - endedLength;
    std::memcpy(endedBlock, &endedLength, sizeof endedLength);
    std::memcpy(endedBlock + sizeof endedLength, ended, sizeof ended);
    EXPECT_FALSE(VerQueryValueA(endedBlock, "\\C", &text, nullptr));
    // An empty program name, as the caption's lookup passes when the program's path is unknown.
    auto* emptyName = reinterpret_cast<wchar_t*>(static_cast<char*>(pages) + page) - 1;
    *emptyName = L'\0';
    EXPECT_EQ(GetFileVersionInfoSizeW(emptyName, nullptr), 0u);
    munmap(pages, 2 * page);

    const auto openDescriptors = [] {
        const auto descriptors = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(descriptors), end(descriptors));
    };
    const auto before = openDescriptors();
    const std::wstring path = widen(program);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::string copy(size, '\0');
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, copy.data()));
    EXPECT_EQ(openDescriptors(), before);
}

// A version section whose recorded place lies beyond the end of the file: the size can be had,
// the block cannot, and the caption falls back.
TEST(VersionInfo, ASectionPastTheEndOfTheFileGivesNoBlock) {
    std::string image = readFile(VXSTATS_PATH);
    Elf64_Ehdr header{};
    std::memcpy(&header, image.data(), sizeof header);
    const char* names = nullptr;
    {
        Elf64_Shdr table{};
        std::memcpy(&table, image.data() + header.e_shoff + header.e_shstrndx * sizeof table,
                    sizeof table);
        names = image.data() + table.sh_offset;
    }
    bool patched = false;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        Elf64_Shdr section{};
        std::memcpy(&section, image.data() + at, sizeof section);
        if (std::strcmp(names + section.sh_name, ".vxversion") == 0) {
            section.sh_offset = image.size() + 4096;
            std::memcpy(image.data() + at, &section, sizeof section);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    const std::string copy = scratchDirectory() + "/vxstats-version-past-end";
    writeFile(copy, image);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(widen(copy).c_str(), &handle);
    ASSERT_NE(size, 0u);
    std::string block(size, '\0');
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(widen(copy).c_str(), handle, size, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    const FileVerInfo info(widen(copy).c_str());
    EXPECT_EQ(info.queryValue(nullptr), nullptr);
}

// A small ELF file whose section names fill a table of 8 KiB, with the version section's name at
// `nameAt` in it: the names are read a window at a time, and a name is found wherever it lies,
// also across a window's edge.
std::string programWithVersionNameAt(std::size_t nameAt) {
    constexpr std::size_t nameTableSize = 8192;
    constexpr char entries[] = "\\A\0b\0";
    const std::uint32_t blockLength = sizeof(std::uint32_t) + sizeof entries;
    std::string names(nameTableSize, 'x');
    names[0] = '\0';
    names.replace(nameAt, sizeof ".vxversion", ".vxversion", sizeof ".vxversion");
    std::string block(reinterpret_cast<const char*>(&blockLength), sizeof blockLength);
    block.append(entries, sizeof entries);

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    header.e_shoff = sizeof header + names.size() + block.size();
    Elf64_Shdr sections[3]{};
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = sizeof header;
    sections[1].sh_size = names.size();
    sections[2].sh_name = static_cast<Elf64_Word>(nameAt);
    sections[2].sh_type = SHT_PROGBITS;
    sections[2].sh_offset = sizeof header + names.size();
    sections[2].sh_size = block.size();
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + names + block +
           std::string(reinterpret_cast<const char*>(sections), sizeof sections);
}

TEST(VersionInfo, TheSectionIsFoundWhereverItsNameLiesInALongNameTable) {
    const struct {
        const char* where;
        std::size_t nameAt;
    } rows[] = {{"in the first window", 100},
                {"across the first window's edge", 4096 - 5},
                {"in a later window", 6000}};
    for (const auto& row : rows) {
        const std::string file = scratchDirectory() + "/long-name-table";
        writeFile(file, programWithVersionNameAt(row.nameAt));
        const DWORD size = GetFileVersionInfoSizeW(widen(file).c_str(), nullptr);
        EXPECT_EQ(size, sizeof(std::uint32_t) + 6) << row.where;
        std::string block(size, '\0');
        void* text = nullptr;
        EXPECT_TRUE(size != 0 && GetFileVersionInfoW(widen(file).c_str(), 0, size, block.data()) &&
                    VerQueryValueA(block.data(), "\\A", &text, nullptr))
            << row.where;
        EXPECT_STREQ(static_cast<const char*>(text), "b") << row.where;
        std::filesystem::remove(file);
    }
}
#endif

#ifdef _WIN32
TEST(VersionInfo, HasTheFixedPartAndTranslationOfTheBuild) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(widen(program).c_str(), &handle);
    ASSERT_NE(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(widen(program).c_str(), handle, size, block.data()));

    void* fixedPointer = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixedPointer, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(fixedPointer);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, VX_VERSION_MS);
    EXPECT_EQ(fixed->dwFileVersionLS, VX_VERSION_LS);
    EXPECT_EQ(fixed->dwProductVersionMS, VX_VERSION_MS);
    EXPECT_EQ(fixed->dwProductVersionLS, VX_VERSION_LS);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS, 0u);
    EXPECT_EQ(fixed->dwFileDateLS, 0u);

    void* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length));
    ASSERT_EQ(length, 4u);
    const auto* pair = static_cast<const WORD*>(translation);
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 0x04E4);
}

// The manifest that Windows reads for a program: resource type RT_MANIFEST (24), identifier 1;
// empty when the file has none or cannot be read.
std::string manifestOf(const std::string& executable) {
    HMODULE image = LoadLibraryExA(executable.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (image == nullptr) {
        return {};
    }
    std::string manifest;
    if (HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(image, found))),
                        SizeofResource(image, found));
    }
    FreeLibrary(image);
    return manifest;
}

// Every entry of the manifest, and the identity's version and description the same as the
// version resource's, which come from the project's version in one place.
void expectTheWholeManifest(const std::string& executable) {
    const char* const expectedEntries[] = {
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>", // Windows 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>", // Windows 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>", // Windows 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
        "<dpiAware "
        "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2, PerMonitor</dpiAwareness>",
        "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
        "UTF-8</activeCodePage>",
    };
    const std::string manifest = manifestOf(executable);
    ASSERT_FALSE(manifest.empty()) << executable;
    for (const char* entry : expectedEntries) {
        EXPECT_NE(manifest.find(entry), std::string::npos) << executable << ": " << entry;
    }
    const FileVerInfo info(widen(executable).c_str());
    const char* version = info.queryValue("\\StringFileInfo\\040904E4\\FileVersion");
    const char* description = info.queryValue(nullptr);
    ASSERT_NE(version, nullptr) << executable;
    ASSERT_NE(description, nullptr) << executable;
    const std::string identity =
        "name=\"Vexmoor.StatisticsUtility\" version=\"" + std::string(version) + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << executable << ": " << identity;
    const std::string describedAs = "<description>" + std::string(description) + "</description>";
    EXPECT_NE(manifest.find(describedAs), std::string::npos) << executable << ": " << describedAs;
}

TEST(Manifest, TheProgramCarriesEveryEntry) {
    expectTheWholeManifest(program);
}

// The 32-bit program is built by a preset of its own; the README's test command builds it first.
TEST(Manifest, The32BitProgramCarriesEveryEntry) {
    const std::string executable = hostPath(VXSTATS_I686_PATH);
    if (!std::filesystem::exists(executable)) {
        GTEST_SKIP() << "the 32-bit program is not built: no " << executable
                     << " (cmake --preset windows-i686 && cmake --build --preset windows-i686)";
    }
    expectTheWholeManifest(executable);
}

TEST(VersionInfo, CarriesOneSixteenColourIconNamedMainicon) {
    HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC group = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(directory, nullptr);
    // GRPICONDIR: reserved, type 1, count; then one 14-byte entry.
    EXPECT_EQ(directory[2] | directory[3] << 8, 1);
    EXPECT_EQ(directory[4] | directory[5] << 8, 1);
    const BYTE* entry = directory + 6;
    EXPECT_EQ(entry[0], 32);                // width
    EXPECT_EQ(entry[1], 32);                // height
    EXPECT_EQ(entry[2], 16);                // colours
    EXPECT_EQ(entry[6] | entry[7] << 8, 4); // bits per pixel
    FreeLibrary(module);
}
#endif

} // namespace
