// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The controller's side of the shared record, for tests: a named mapping object "VXStatistics",
// held by the running controller in memory or backed by a statistics file.
#pragma once

#include "VXStatistics.h"

#include <cstddef>

class ControllerMapping {
  public:
    static constexpr std::size_t recordSize = sizeof(VXStatistics);

    // Creates the object holding these bytes; ok() tells whether it could. With a backing
    // file, the object is made over that file (created or grown to the record's size), as a
    // controller that keeps its statistics on disk does; off Windows, where a file-backed object
    // has no name, the file itself is mapped and no object is created.
    explicit ControllerMapping(const unsigned char (&record)[recordSize],
                               const char* backingFile = nullptr);
    ~ControllerMapping();
    ControllerMapping(const ControllerMapping&) = delete;
    ControllerMapping& operator=(const ControllerMapping&) = delete;

    bool ok() const { return bytes != nullptr; }
    // The live record, which the controller may rewrite at any time.
    unsigned char* record() const { return bytes; }

  private:
    unsigned char* bytes = nullptr;
#ifdef _WIN32
    void* file = nullptr;
    void* mapping = nullptr;
#else
    bool ownsObject = false;
#endif
};
