// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's mapped views: where each lies and what backs it, so that a view can be unmapped
// by its address alone and its backing's size checked.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Whether the backing of the view that holds `address` still reaches past its `bytes`: false
// once its file or shared-memory object has been cut shorter. True for memory that is no view.
bool backingCovers(const void* address, std::size_t bytes);

} // namespace standin
