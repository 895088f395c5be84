// Checks on the level in memory, shared by every test that changes it; with
// the builder that puts fixture records into the level arrays and reads
// them back.
#pragma once

#include <gtest/gtest.h>

#include "support/levelbuilder.h"

namespace fixture {

// Every cross-reference of the level in memory is in range: each LineDef's
// start and end below NumVertexes, its sides -1 or below NumSideDefs, each
// SideDef's Sector below NumSectors (or -1, the Sector of a SideDef made
// before any Sector existed); counts are not negative, and an array's
// pointer is set exactly when its count is above 0.  Brings every array
// into memory first (ObjectsNeeded), so it holds also for swapped arrays.
// Use as EXPECT_TRUE(fixture::LevelInvariants()).
testing::AssertionResult LevelInvariants();

} // namespace fixture
