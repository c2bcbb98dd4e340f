// The controller's side of the shared record, for tests: a named mapping object "VXStatistics"
// not backed by the statistics file, as the running controller holds it.
#pragma once

#include <cstddef>

class ControllerMapping {
  public:
    static constexpr std::size_t recordSize = 120;

    // Creates the object holding these 120 bytes; ok() tells whether it could.
    explicit ControllerMapping(const unsigned char (&record)[recordSize]);
    ~ControllerMapping();
    ControllerMapping(const ControllerMapping&) = delete;
    ControllerMapping& operator=(const ControllerMapping&) = delete;

    bool ok() const { return bytes != nullptr; }
    // The live record, which the controller may rewrite at any time.
    unsigned char* record() const { return bytes; }

  private:
    unsigned char* bytes = nullptr;
#ifdef _WIN32
    void* mapping = nullptr;
#endif
};
