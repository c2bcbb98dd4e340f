// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's mapped views: where each lies and what backs it, so that a view can be unmapped
// by its address alone and read through its backing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace standin {

struct View {
    std::size_t length;   // bytes mapped
    int descriptor;       // owned: the backing object, kept open as long as the view
    std::uint64_t offset; // where the view begins in its backing object
};

void registerView(const void* base, const View& view);

// Removes the view that starts at `base` and hands it back; false for an address that starts
// no view.
bool unregisterView(const void* base, View& view);

// Reads `bytes` at `address`, inside a view, from the view's backing object into `copy`, and
// says how many it read: fewer once the backing has been cut shorter, none when it cannot be read.
// Nothing for memory that is no view. What a copy-on-write view's own writes changed is not in
// its backing; the program never writes a view it reads this way.
std::optional<std::size_t> readThroughBacking(const void* address, void* copy, std::size_t bytes);

} // namespace standin
