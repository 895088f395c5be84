// Checks on the level in memory, shared by every test that changes it, and
// helpers that put fixture records straight into the level arrays (without
// a WAD file) and read them back.
#pragma once

#include <gtest/gtest.h>

#include "support/wadwriter.h"

namespace fixture {

// Every cross-reference of the level in memory is in range: each LineDef's
// start and end below NumVertexes, its sides -1 or below NumSideDefs, each
// SideDef's Sector below NumSectors (or -1, the Sector of a SideDef made
// before any Sector existed); counts are not negative, and an array's
// pointer is set exactly when its count is above 0.  Brings every array
// into memory first (ObjectsNeeded), so it holds also for swapped arrays.
// Use as EXPECT_TRUE(fixture::LevelInvariants()).
testing::AssertionResult LevelInvariants();

// Replaces the level in memory by the records of l (allocated as the
// loader does), sets the map bounds from its vertices and clears the change
// flags.  Level and the texture lists are left alone.
void PutLevel(const LevelData &l);

// The level in memory as fixture records (textures as the text before the
// first NUL, at most 8 characters).
LevelData TakeLevel();

} // namespace fixture
