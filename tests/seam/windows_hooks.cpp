// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The test seam on Windows: the test program points the entries of its own import table at hooks
// that count and log each call, fail it when a rule says so, and otherwise pass it on to the
// system's own function. The program's code is linked into the test program, so its calls meet the
// hooks; the system's own calls inside those functions do not. Only test programs link this.
#include "test_seam.h"

#include <cstring>
#include <tuple>

// FormatMessageA takes a va_list*, and the 64-bit va_list carries a type attribute of GCC's that a
// template argument drops; the hook passes the pointer on untouched, so nothing is lost.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace seam {
namespace {

// What each call returns when it fails, from the list; a call that frees hands its block back.
struct TheBlock {};
constexpr TheBlock theBlock;
template <Call call> auto failedResult();
#define VX_FAILED_RESULT(name, result, ...)                                                        \
    template <> auto failedResult<Call::name>() {                                                  \
        return result;                                                                             \
    }
#define VX_NOT_IMPORTED(...)
VX_SEAM_CALLS(VX_FAILED_RESULT, VX_NOT_IMPORTED)
#undef VX_FAILED_RESULT

// The value a failed call returns, given its arguments.
template <typename Result, typename Value, typename... Args>
Result failureValue(Value value, Args... /*arguments*/) {
    return static_cast<Result>(value);
}
template <typename Result, typename Block, typename... Rest>
Result failureValue(TheBlock /*marker*/, Block block, Rest... /*arguments*/) {
    return block;
}

// The hook of one call, made from its row in the list: counts and logs the call, fails it when a
// rule says so, and otherwise passes it on to the system's own function, recording a handle or
// view it hands out or takes back or a local-heap block it frees. One template for every
// signature, WINAPI included, as 32-bit Windows calls them with their own calling convention.
template <Call call, typename Function> struct Hook;
template <Call call, typename Result, typename... Args>
struct Hook<call, Result(WINAPI*)(Args...)> {
    // The system's function, as the import table held it before the hook.
    static inline Result(WINAPI* system)(Args...) = nullptr;

    static Result WINAPI countAndFail(Args... args) {
        constexpr Role role = factsOf(call).role;
        const Result failed = failureValue<Result>(failedResult<call>(), args...);
        const void* subject = nullptr;
        if constexpr (role == Role::Releases || role == Role::Frees) {
            subject = std::get<0>(std::tie(args...));
        }
        if (injectedFailure(call, subject)) {
            return failed;
        }
        const Result result = system(args...);
        if constexpr (role == Role::Acquires) {
            if (result != failed) {
                recordHeld(static_cast<const void*>(result), true);
            }
        } else if constexpr (role == Role::Releases) {
            if (result != failed) {
                recordHeld(subject, false);
            }
        } else if constexpr (role == Role::Frees) {
            if (result == nullptr) {
                recordLocalBlock(subject, false);
            }
        }
        return result;
    }
};

#define VX_HOOK(name) Hook<Call::name, decltype(&::name)>

// The calls that do more than count and fail.
HANDLE WINAPI hookCreateFileA(LPCSTR fileName, DWORD access, DWORD share,
                              LPSECURITY_ATTRIBUTES attributes, DWORD disposition, DWORD flags,
                              HANDLE templateFile) {
    recordSecurityAttributes(Call::CreateFileA, attributes);
    return VX_HOOK(CreateFileA)::countAndFail(fileName, access, share, attributes, disposition,
                                              flags, templateFile);
}

HANDLE WINAPI hookCreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                     DWORD sizeHigh, DWORD sizeLow, LPCSTR name) {
    recordSecurityAttributes(Call::CreateFileMappingA, attributes);
    return VX_HOOK(CreateFileMappingA)::countAndFail(file, attributes, protect, sizeHigh, sizeLow,
                                                     name);
}

// The system allocates the text in the local heap behind the hooks; it is the caller's to free.
DWORD WINAPI hookFormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                LPSTR buffer, DWORD size, va_list* arguments) {
    const DWORD length = VX_HOOK(FormatMessageA)::countAndFail(flags, source, messageId, languageId,
                                                               buffer, size, arguments);
    if (length != 0 && (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        recordLocalBlock(*reinterpret_cast<HLOCAL*>(buffer), true);
    }
    return length;
}

HLOCAL WINAPI hookLocalAlloc(UINT flags, SIZE_T bytes) {
    HLOCAL block = VX_HOOK(LocalAlloc)::countAndFail(flags, bytes);
    recordLocalBlock(block, true);
    return block;
}

int WINAPI hookMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (!caughtMessageBox(text, caption, type)) {
        return VX_HOOK(MessageBoxA)::countAndFail(owner, text, caption, type);
    }
    return injectedFailure(Call::MessageBoxA) ? 0 : IDOK;
}

// The hook that the import table gets for a call: its own where it has one.
template <Call call, typename Function> Function hookFor(Function countAndFail) {
    return countAndFail;
}
template <> decltype(&::CreateFileA) hookFor<Call::CreateFileA>(decltype(&::CreateFileA)) {
    return hookCreateFileA;
}
template <>
decltype(&::CreateFileMappingA) hookFor<Call::CreateFileMappingA>(decltype(&::CreateFileMappingA)) {
    return hookCreateFileMappingA;
}
template <> decltype(&::FormatMessageA) hookFor<Call::FormatMessageA>(decltype(&::FormatMessageA)) {
    return hookFormatMessageA;
}
template <> decltype(&::LocalAlloc) hookFor<Call::LocalAlloc>(decltype(&::LocalAlloc)) {
    return hookLocalAlloc;
}
template <> decltype(&::MessageBoxA) hookFor<Call::MessageBoxA>(decltype(&::MessageBoxA)) {
    return hookMessageBoxA;
}

// Points the import table's entry for `name` at `hook`, keeping the system's function in
// `original`; nothing when the program imports no such function.
template <typename Function> void hookImport(const char* name, Function hook, Function& original) {
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; library->Name != 0; ++library) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base +
            (library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            original = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return;
        }
    }
}

// Hooks every call of the list that the test program imports; one it does not import is one it
// never makes.
void installHooks() {
#define VX_INSTALL_HOOK(name, ...)                                                                 \
    hookImport(#name, hookFor<Call::name>(&VX_HOOK(name)::countAndFail), VX_HOOK(name)::system);
    VX_SEAM_CALLS(VX_INSTALL_HOOK, VX_NOT_IMPORTED)
#undef VX_INSTALL_HOOK
}

} // namespace

void prepareSeam() {
    static const bool installed = (installHooks(), true);
    static_cast<void>(installed);
}

} // namespace seam
