// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The test seam on Windows: the test program points the entries of its own import table at hooks
// that count and log each call, fail it when a rule says so, and otherwise pass it on to the
// system's own function. The program's code is linked into the test program, so its calls meet the
// hooks; the system's own calls inside those functions do not. Only test programs link this.
#include "test_seam.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

// FormatMessageA takes a va_list*, and the 64-bit va_list carries a type attribute of GCC's that a
// template argument drops; the hook passes the pointer on untouched, so nothing is lost.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace seam {
namespace {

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
        const Result failed = failedResult<call>(args...);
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

// A call of the list that the seam cannot see: its tests would pass without ever failing it.
[[noreturn]] void cannotHook(const char* dll, const char* name, const char* why) {
    std::fprintf(stderr, "test seam: cannot hook %s of %s: %s\n", name, dll, why);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

// Whether the program's calls of `function` go through the import `slot`. A function declared for
// import (kernel32's, user32's) is reached by reading the slot, so its address is the slot's
// content; another (version.dll's) is reached through the linker's stub, `jmp *slot`.
bool reachedThrough(const void* function, const IMAGE_THUNK_DATA* slot) {
    if (reinterpret_cast<ULONG_PTR>(function) == slot->u1.Function) {
        return true;
    }
    const auto* code = static_cast<const unsigned char*>(function);
    if (code[0] != 0xFF || code[1] != 0x25) {
        return false;
    }
    std::int32_t operand = 0;
    std::memcpy(&operand, code + 2, sizeof operand);
#if defined(__x86_64__)
    const unsigned char* target = code + 6 + operand; // relative to the next instruction
#else
    const auto* target =
        reinterpret_cast<const unsigned char*>(static_cast<std::uint32_t>(operand));
#endif
    return target == reinterpret_cast<const unsigned char*>(&slot->u1.Function);
}

// Points the test program's import of `name` from `dll` at `hook`, keeping the system's function
// in `original`. The import must be there and be the one that calls of `imported` (the function
// as the program's code names it) go through; otherwise the test program stops, naming the call.
template <typename Function>
void hookImport(const char* dll, const char* name, Function hook, Function& original,
                Function imported) {
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; library->Name != 0; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), dll) != 0) {
            continue;
        }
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
            if (!reachedThrough(reinterpret_cast<const void*>(imported), slots)) {
                cannotHook(dll, name, "the program's calls reach another import");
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
    cannotHook(dll, name, "the test program does not import it from there");
}

// Hooks every Win32 call of the list. Naming each call here (`&::name`) makes every test program
// that links the seam import all of them, so a call that is not found is one the seam cannot see.
void installHooks() {
#define VX_INSTALL_HOOK(name, failed, error, role, made, dll)                                      \
    hookImport(dll, #name, hookFor<Call::name>(&VX_HOOK(name)::countAndFail),                      \
               VX_HOOK(name)::system, &::name);
#define VX_NOT_IMPORTED(...)
    VX_SEAM_CALLS(VX_INSTALL_HOOK, VX_NOT_IMPORTED)
#undef VX_NOT_IMPORTED
#undef VX_INSTALL_HOOK
}

} // namespace

void prepareSeam() {
    static const bool installed = (installHooks(), true);
    static_cast<void>(installed);
}

} // namespace seam
