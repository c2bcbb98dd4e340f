// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The registry of mapped views.
#include "views.h"
#include "seam_hooks.h"

#include <unistd.h>

#include <cerrno>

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

// The read is made under the lock, so that no other thread can unmap the view and close its
// descriptor meanwhile.
std::optional<std::size_t> readThroughBacking(const void* address, void* copy, std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    auto after = views().upper_bound(address);
    if (after == views().begin()) {
        return std::nullopt;
    }
    const auto& [base, view] = *std::prev(after);
    const std::uintptr_t into =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(base);
    if (into >= view.length) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(view.descriptor, static_cast<char*>(copy) + done,
                                    seam::backingReadLength(bytes - done),
                                    static_cast<off_t>(view.offset + into + done));
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

} // namespace standin
