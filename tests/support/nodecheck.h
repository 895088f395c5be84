// An independent check of a level's saved nodes, written from the game's
// point of view and sharing no code with the node builder: what a player
// would see go wrong.  Used by the node tests and by bench/nodes_validate.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

// The faults found in one level (or summed over several).
struct NodeFaults {
    int levels = 0;
    int samples = 0;     // sample points tried (inside a Sector, more than 2 units from any line)
    int wrongsector = 0; // ... found by walking the tree in another Sector's sub-sector
    int wrongsectorlevels = 0;
    int acrossseg = 0; // segs more than 1.5 units on the wrong side of a partition above them
    int acrosslevels = 0;
    double worstacross = 0;
    int nonconvex = 0;    // sub-sectors with a seg end more than 1.5 units behind another seg's line
    int offline = 0;      // segs with an end more than 1.5 units off their LineDef
    int badoffset = 0;    // segs whose offset is more than 1.5 units from their start's place on the side
    int blockmissing = 0; // (block, LineDef) pairs: the LineDef crosses the block but is not listed
    int badnumbers = 0;   // references out of range, sub-sectors reached other than once
    int depth = 0;        // the deepest sub-sector's number of nodes above it
    long leaves = 0;      // sub-sectors reached by the walk
    long depthsum = 0;    // their numbers of nodes above them, summed (the average depth's numerator)
    void Add(const NodeFaults &f);
    bool Clean() const {
        return wrongsector == 0 && acrossseg == 0 && nonconvex == 0 && offline == 0 && badoffset == 0 &&
               blockmissing == 0 && badnumbers == 0;
    }
    std::string Line() const;
};

// A level's entries by name (THINGS ... BLOCKMAP).
using LevelEntries = std::map<std::string, std::vector<uint8_t>>;

NodeFaults CheckNodes(const LevelEntries &level);

// Every level of a WAD file (ExMy and MAPxx markers) with its entries, in
// the order of the directory.
std::vector<std::pair<std::string, LevelEntries>> ReadWadLevels(const std::string &path);

} // namespace fixture
