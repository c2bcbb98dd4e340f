// Local-heap owners and the system error text.
#include "WMem.h"

WMem::~WMem() {
    block = LocalFree(block);
}

WErrMsg::WErrMsg() {
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                       GetLastError(), LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&block), 0,
                       nullptr) == 0) {
        block = nullptr;
    }
}
