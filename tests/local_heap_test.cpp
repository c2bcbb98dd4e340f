// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's local heap.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// A zero-initialised block is zeroed also where the heap hands back memory used before: a block of
// the same size, written and freed just before.
TEST(LocalHeap, ZeroInitialisedBlocks) {
    auto* used = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, 64));
    ASSERT_NE(used, nullptr);
    std::fill(used, used + 64, static_cast<unsigned char>(0xAA));
    EXPECT_EQ(LocalFree(used), nullptr);
    auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 64, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(LocalHeap, AnImpossibleBlockIsRefused) {
    SetLastError(0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX / 2), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

} // namespace
