// The program's own version information, read the way the caption is taken.
#include "FileVerInfo.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const std::string program = hostPath(VXSTATS_PATH);

TEST(VersionInfo, CarriesEveryStringInTheUsEnglishTable) {
    const FileVerInfo info(program.c_str());
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"CompanyName", "Vexmoor Radio Group"},
        {"FileDescription", "Vexmoor Statistics Utility ver 1.01"},
        {"FileVersion", "1.0.1.2"},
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
    const FileVerInfo info(other.c_str());
    EXPECT_EQ(info.queryValue(nullptr), nullptr);
    const FileVerInfo missing("no-such-program");
    EXPECT_EQ(missing.queryValue(nullptr), nullptr);
}

#ifdef _WIN32
TEST(VersionInfo, HasTheFixedPartAndTranslationOfTheBuild) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
    ASSERT_NE(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), handle, size, block.data()));

    void* fixedPointer = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixedPointer, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(fixedPointer);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010002u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010002u);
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
