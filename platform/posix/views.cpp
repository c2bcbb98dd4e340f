// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The registry of mapped views.
#include "seam_hooks.h"
#include "views.h"

#include <sys/stat.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>

namespace standin {
namespace {

std::mutex viewsLock;
std::map<const void*, View>& views() {
    static std::map<const void*, View> registered;
    return registered;
}

} // namespace

void registerView(const void* base, const View& view) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    views()[base] = view;
    seam::recordHeld(base, true);
}

bool unregisterView(const void* base, View& view) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    const auto found = views().find(base);
    if (found == views().end()) {
        return false;
    }
    view = found->second;
    views().erase(found);
    seam::recordHeld(base, false);
    return true;
}

// The size is taken under the lock, so that no other thread can unmap the view and close its
// descriptor meanwhile.
bool backingCovers(const void* address, std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    auto after = views().upper_bound(address);
    if (after == views().begin()) {
        return true;
    }
    const auto& [base, view] = *std::prev(after);
    const std::uintptr_t into =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(base);
    if (into >= view.length) {
        return true;
    }
    struct stat status {};
    return ::fstat(view.descriptor, &status) == 0 &&
           static_cast<std::uint64_t>(status.st_size) >= view.offset + into + bytes;
}

} // namespace standin
