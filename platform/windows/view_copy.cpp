// Reading a mapped view on Windows, where its section cannot shrink under it.
#include "win32.h"

// Volatile reads, so that two copies made one after the other are two real reads of the view.
bool copyFromView(void* copy, const void* view, std::size_t bytes) {
    auto* out = static_cast<unsigned char*>(copy);
    const volatile auto* in = static_cast<const volatile unsigned char*>(view);
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = in[i];
    }
    return true;
}
