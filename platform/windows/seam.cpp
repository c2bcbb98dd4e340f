// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The test seam on Windows: the test program points the entries of its own import table at hooks
// that count and log each call, fail it when a rule says so, and otherwise pass it on to the
// system's own function. The program's code is linked into the test program, so its calls meet the
// hooks; the system's own calls inside those functions do not. Only test programs link this.
#include "seam_hooks.h"

#include <cstring>

namespace seam {
namespace {

// The caller says whether the call succeeded, because the failure value differs: null for mappings
// and views, INVALID_HANDLE_VALUE for files. This runs before the program can read the last error,
// so code added here must leave that as the system call set it.
template <typename Result> Result holding(Result result, bool acquired) {
    if (acquired) {
        recordHeld(reinterpret_cast<const void*>(result), true);
    }
    return result;
}

// The release is an argument, so it has already run when the body starts. An object whose release
// failed stays on record as held, and after a success the pointer serves as a key alone and is not
// read through.
BOOL releasing(const void* object, BOOL released) {
    if (released) {
        recordHeld(object, false);
    }
    return released;
}

// The system's functions, as the import table held them before the hooks.
struct Originals {
    // decltype takes each function's exact type, calling convention included, without calling it.
    // The object has static storage, so a pointer is null until hookImport fills it; where a call
    // is not imported it stays null, and no import slot leads to its hook.
    decltype(&::GetModuleFileNameW) getModuleFileNameW;
    decltype(&::GetFileVersionInfoSizeW) getFileVersionInfoSizeW;
    decltype(&::GetFileVersionInfoW) getFileVersionInfoW;
    decltype(&::VerQueryValueA) verQueryValueA;
    decltype(&::OpenFileMappingA) openFileMappingA;
    decltype(&::CreateFileA) createFileA;
    decltype(&::CreateFileMappingA) createFileMappingA;
    decltype(&::MapViewOfFile) mapViewOfFile;
    decltype(&::GetFileSize) getFileSize;
    decltype(&::UnmapViewOfFile) unmapViewOfFile;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::FormatMessageA) formatMessageA;
    decltype(&::CharToOemA) charToOemA;
    decltype(&::LocalAlloc) localAlloc;
    decltype(&::LocalFree) localFree;
    decltype(&::GetDateFormatA) getDateFormatA;
    decltype(&::GetTimeFormatA) getTimeFormatA;
    decltype(&::MessageBoxA) messageBoxA;
} systemCalls;

DWORD WINAPI hookGetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    // The rule is asked before the system is called, so an injected failure has none of the real
    // call's effects. The value returned is the one this function itself fails with, here 0
    // characters.
    if (injectedFailure(Call::GetModuleFileNameW)) {
        return 0;
    }
    return systemCalls.getModuleFileNameW(module, fileName, size);
}

DWORD WINAPI hookGetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
    if (injectedFailure(Call::GetFileVersionInfoSizeW)) {
        return 0;
    }
    return systemCalls.getFileVersionInfoSizeW(fileName, handle);
}

BOOL WINAPI hookGetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data) {
    if (injectedFailure(Call::GetFileVersionInfoW)) {
        return FALSE;
    }
    return systemCalls.getFileVersionInfoW(fileName, handle, size, data);
}

BOOL WINAPI hookVerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    // An injected failure leaves buffer and length as the caller set them, so the program must not
    // read them after FALSE.
    if (injectedFailure(Call::VerQueryValueA)) {
        return FALSE;
    }
    return systemCalls.verQueryValueA(block, subBlock, buffer, length);
}

HANDLE WINAPI hookOpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name) {
    if (injectedFailure(Call::OpenFileMappingA)) {
        return nullptr;
    }
    HANDLE mapping = systemCalls.openFileMappingA(access, inherit, name);
    return holding(mapping, mapping != nullptr);
}

HANDLE WINAPI hookCreateFileA(LPCSTR fileName, DWORD access, DWORD share,
                              LPSECURITY_ATTRIBUTES attributes, DWORD disposition, DWORD flags,
                              HANDLE templateFile) {
    // Recorded ahead of the failure rule, so that the attributes of a call made to fail are noted
    // as well.
    recordSecurityAttributes(Call::CreateFileA, attributes);
    if (injectedFailure(Call::CreateFileA)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = systemCalls.createFileA(fileName, access, share, attributes, disposition, flags,
                                          templateFile);
    return holding(file, file != INVALID_HANDLE_VALUE);
}

HANDLE WINAPI hookCreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                     DWORD sizeHigh, DWORD sizeLow, LPCSTR name) {
    recordSecurityAttributes(Call::CreateFileMappingA, attributes);
    if (injectedFailure(Call::CreateFileMappingA)) {
        return nullptr;
    }
    HANDLE mapping =
        systemCalls.createFileMappingA(file, attributes, protect, sizeHigh, sizeLow, name);
    return holding(mapping, mapping != nullptr);
}

LPVOID WINAPI hookMapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                SIZE_T bytes) {
    if (injectedFailure(Call::MapViewOfFile)) {
        return nullptr;
    }
    // The view's address is the key it is held under, and hookUnmapViewOfFile drops the record
    // under the address it is given, so the program has to unmap with this same pointer.
    LPVOID view = systemCalls.mapViewOfFile(mapping, access, offsetHigh, offsetLow, bytes);
    return holding(view, view != nullptr);
}

DWORD WINAPI hookGetFileSize(HANDLE file, LPDWORD sizeHigh) {
    if (injectedFailure(Call::GetFileSize)) {
        return INVALID_FILE_SIZE;
    }
    return systemCalls.getFileSize(file, sizeHigh);
}

BOOL WINAPI hookUnmapViewOfFile(LPCVOID view) {
    // The two releasing hooks also pass the object to the rule. When the failure is injected the
    // view stays mapped and on record, as the system call is not reached.
    if (injectedFailure(Call::UnmapViewOfFile, view)) {
        return FALSE;
    }
    return releasing(view, systemCalls.unmapViewOfFile(view));
}

BOOL WINAPI hookCloseHandle(HANDLE object) {
    if (injectedFailure(Call::CloseHandle, object)) {
        return FALSE;
    }
    return releasing(object, systemCalls.closeHandle(object));
}

DWORD WINAPI hookFormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                LPSTR buffer, DWORD size, va_list* arguments) {
    if (injectedFailure(Call::FormatMessageA)) {
        return 0;
    }
    const DWORD length =
        systemCalls.formatMessageA(flags, source, messageId, languageId, buffer, size, arguments);
    // The system allocates the text in the local heap behind the hooks; it is the caller's to free.
    if (length != 0 && (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        // With this flag the buffer argument is really the address of a pointer, which the system
        // has now set to the new block. Without it the buffer holds the text itself, whose
        // characters would be taken for an address; hence both conditions above.
        recordLocalBlock(*reinterpret_cast<HLOCAL*>(buffer), true);
    }
    return length;
}

BOOL WINAPI hookCharToOemA(LPCSTR source, LPSTR destination) {
    if (injectedFailure(Call::CharToOemA)) {
        return FALSE;
    }
    return systemCalls.charToOemA(source, destination);
}

HLOCAL WINAPI hookLocalAlloc(UINT flags, SIZE_T bytes) {
    if (injectedFailure(Call::LocalAlloc)) {
        return nullptr;
    }
    HLOCAL block = systemCalls.localAlloc(flags, bytes);
    recordLocalBlock(block, true);
    return block;
}

HLOCAL WINAPI hookLocalFree(HLOCAL block) {
    // This hook asks no failure rule. The record goes before the block does: once freed, the
    // address may be given out again, and a later removal could strike the new block's record.
    recordLocalBlock(block, false);
    return systemCalls.localFree(block);
}

int WINAPI hookGetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format,
                              LPSTR text, int size) {
    if (injectedFailure(Call::GetDateFormatA)) {
        return 0;
    }
    return systemCalls.getDateFormatA(locale, flags, date, format, text, size);
}

int WINAPI hookGetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format,
                              LPSTR text, int size) {
    if (injectedFailure(Call::GetTimeFormatA)) {
        return 0;
    }
    return systemCalls.getTimeFormatA(locale, flags, time, format, text, size);
}

int WINAPI hookMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Asked first, so that a box made to fail is still seen. An injected failure then wins over a
    // caught box; otherwise a caught one answers IDOK without appearing, and a test need not wait
    // for a click.
    const bool caught = caughtMessageBox(text, caption, type);
    if (injectedFailure(Call::MessageBoxA)) {
        return 0;
    }
    return caught ? IDOK : systemCalls.messageBoxA(owner, text, caption, type);
}

// Points the import table's entry for `name` at `hook`, keeping the system's function in
// `original`; nothing when the program imports no such function.
template <typename Function> void hookImport(const char* name, Function hook, Function& original) {
    // A null name gives the executable's own image, so the tables of loaded libraries stay as they
    // are. The base is a byte pointer because the offsets in the headers count bytes from it.
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    // The descriptor array carries no count; an entry with a zero Name ends it.
    for (; library->Name != 0; ++library) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base +
            (library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // The two arrays run in parallel: entry n of names tells what slot n imports. They must
        // advance together, or the hook would land on another function. A zero entry ends the
        // library's list.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal holds a number with the top bit set, not an offset to a name;
            // following it would read outside the image.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            // The match is exact, with case and the A or W suffix: "CreateFile" would not find
            // CreateFileA.
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) {
                continue;
            }
            DWORD protection = 0;
            // The loader may have left the import table read-only, where the write below would
            // fault. The old protection is kept to be put back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            // Saved before the slot changes, since the hook is live from the next statement on and
            // passes its calls through this pointer.
            original = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            // VirtualProtect fails without a place for the previous protection, so the variable is
            // reused for a value that nobody reads.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return;
        }
    }
}

// Hooks every call of the list that the test program imports; one it does not import is one it
// never makes.
void installHooks() {
    // The name, the hook and the field must belong to one function. The template rejects a hook
    // and a field of different types, but GetDateFormatA and GetTimeFormatA share a signature, so
    // swapping those two would compile. A further call needs its field, its hook and a line here.
    hookImport("GetModuleFileNameW", hookGetModuleFileNameW, systemCalls.getModuleFileNameW);
    hookImport("GetFileVersionInfoSizeW", hookGetFileVersionInfoSizeW,
               systemCalls.getFileVersionInfoSizeW);
    hookImport("GetFileVersionInfoW", hookGetFileVersionInfoW, systemCalls.getFileVersionInfoW);
    hookImport("VerQueryValueA", hookVerQueryValueA, systemCalls.verQueryValueA);
    hookImport("OpenFileMappingA", hookOpenFileMappingA, systemCalls.openFileMappingA);
    hookImport("CreateFileA", hookCreateFileA, systemCalls.createFileA);
    hookImport("CreateFileMappingA", hookCreateFileMappingA, systemCalls.createFileMappingA);
    hookImport("MapViewOfFile", hookMapViewOfFile, systemCalls.mapViewOfFile);
    hookImport("GetFileSize", hookGetFileSize, systemCalls.getFileSize);
    hookImport("UnmapViewOfFile", hookUnmapViewOfFile, systemCalls.unmapViewOfFile);
    hookImport("CloseHandle", hookCloseHandle, systemCalls.closeHandle);
    hookImport("FormatMessageA", hookFormatMessageA, systemCalls.formatMessageA);
    hookImport("CharToOemA", hookCharToOemA, systemCalls.charToOemA);
    hookImport("LocalAlloc", hookLocalAlloc, systemCalls.localAlloc);
    hookImport("LocalFree", hookLocalFree, systemCalls.localFree);
    hookImport("GetDateFormatA", hookGetDateFormatA, systemCalls.getDateFormatA);
    hookImport("GetTimeFormatA", hookGetTimeFormatA, systemCalls.getTimeFormatA);
    hookImport("MessageBoxA", hookMessageBoxA, systemCalls.messageBoxA);
}

} // namespace

void prepareSeam() {
    // The local static makes the installation run once, at the first call, even with several
    // threads. A second run would find the hook in the slot and save it as the original, and the
    // hook would then call itself without end. The comma expression gives the void call a value to
    // initialise with.
    static const bool installed = (installHooks(), true);
    static_cast<void>(installed);
}

} // namespace seam
