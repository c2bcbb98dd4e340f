// Stand-in for MessageBoxA: with no desktop to show it on, the box goes to standard output.
#include "seam_hooks.h"

#include <cstdio>
#include <cstring>

// Writes the caption and a line feed, then the text exactly up to its NUL and a line feed, and
// returns IDOK at once, as if the user had pressed OK. 0 when the test seam makes it fail.
int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
    const bool caught = seam::caughtMessageBox(text, caption, type);
    if (seam::injectedFailure(seam::Call::MessageBoxA)) {
        return 0;
    }
    if (caught) {
        return IDOK;
    }
    const char* shownCaption = caption != nullptr ? caption : "Error";
    const char* shownText = text != nullptr ? text : "";
    std::fwrite(shownCaption, 1, std::strlen(shownCaption), stdout);
    std::fputc('\n', stdout);
    std::fwrite(shownText, 1, std::strlen(shownText), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return IDOK;
}
