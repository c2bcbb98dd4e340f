// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The registry of mapped views.
#include "views.h"
#include "seam_hooks.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace standin {
namespace {

// The mapped views in the order of their addresses: a handful at most, so a sorted list (a tree
// would have the C++ library's tree functions bound at every start).
using Registered = std::pair<const void*, View>;
std::mutex viewsLock;
std::vector<Registered>& views() {
    static std::vector<Registered> registered;
    return registered;
}

bool below(const void* address, const void* other) {
    return std::less<const void*>()(address, other);
}

// The first view whose address is not below this one.
std::vector<Registered>::iterator firstFrom(const void* address) {
    return std::lower_bound(
        views().begin(), views().end(), address,
        [](const Registered& view, const void* other) { return below(view.first, other); });
}

} // namespace

void registerView(const void* base, const View& view) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    // The address is mapped until its view is unregistered (UnmapViewOfFile unregisters before it
    // unmaps), so the system gives it to no other view meanwhile: no address is registered twice.
    views().insert(firstFrom(base), {base, view});
    seam::recordHeld(base, true);
}

bool unregisterView(const void* base, View& view) {
    const std::lock_guard<std::mutex> hold(viewsLock);
    const auto found = firstFrom(base);
    if (found == views().end() || found->first != base) {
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
    const auto after = std::upper_bound(
        views().begin(), views().end(), address,
        [](const void* other, const Registered& view) { return below(other, view.first); });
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
