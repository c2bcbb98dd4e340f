// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Owner of an executable file's version-information block.
#pragma once

#include "win32.h"

class FileVerInfo {
  public:
    // Reads the block of the file at `path`; without one, every query gives null. The path is
    // wide, so that any folder's name reaches the file whatever the ANSI code page.
    explicit FileVerInfo(const wchar_t* path);
    ~FileVerInfo();
    FileVerInfo(const FileVerInfo&) = delete;
    FileVerInfo& operator=(const FileVerInfo&) = delete;

    // The text of one value, pointing into the block, or null. A null path asks for the file
    // description under U.S. English and Windows Latin-1.
    char* queryValue(const char* valuePath) const;

  private:
    void* block;
};
