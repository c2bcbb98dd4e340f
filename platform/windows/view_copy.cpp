// Reading a mapped view on Windows. A view's pages can fail to come in (a network share or
// removable drive gone; under wine, a file cut short by the host), and a plain read then raises
// an exception that would end the program. ReadProcessMemory on our own process reports that
// as a failure instead.
#include "view_copy.h"
#include "win32.h"

bool copyFromView(void* copy, const void* view, std::size_t bytes) {
    SIZE_T read = 0;
    if (ReadProcessMemory(GetCurrentProcess(), view, copy, bytes, &read) == 0 || read != bytes) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}

bool viewStillHolds(const void* /*view*/, std::size_t /*bytes*/) {
    return true;
}
