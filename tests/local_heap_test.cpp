// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's local heap.
#include "test_seam.h"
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

// Only fixed blocks are handed out: a movable one (LMEM_MOVEABLE, 0x2), on Windows a handle and
// not the block's address, or any other flag, is refused with nothing allocated, so that no
// caller takes a handle for memory.
TEST(LocalHeap, OnlyFixedBlocksAreHandedOut) {
    seam::resetSeam();
    for (const UINT flags : {0x2u, 0x2u | LMEM_ZEROINIT, 0x1000u, 0x80u}) {
        SetLastError(0);
        EXPECT_EQ(LocalAlloc(flags, 16), nullptr) << "flags " << flags;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "flags " << flags;
        EXPECT_EQ(seam::heldLocalBlocks(), 0u) << "flags " << flags;
    }
    seam::resetSeam();
}

// A free that fails leaves the block with its owner: it is handed back, still held, with the
// reason, so that the owner can free it later.
TEST(LocalHeap, AFreeThatFailsHandsTheBlockBack) {
    seam::resetSeam();
    void* block = LocalAlloc(LMEM_FIXED, 16);
    ASSERT_NE(block, nullptr);
    seam::failCall(seam::Call::LocalFree, ERROR_INVALID_HANDLE, 1, true);
    SetLastError(0);
    EXPECT_EQ(LocalFree(block), block);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(seam::heldLocalBlocks(), 1u);
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(seam::heldLocalBlocks(), 0u);
    seam::resetSeam();
}

} // namespace
