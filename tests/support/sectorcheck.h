// The Sector check as first written, without the program's index and
// grouping: the yardstick for the fast check, in its tests and in the
// checks benchmark.
#pragma once

#include <string>

namespace fixture {

// Every Sector walks every LineDef and every Vertex, every side walks every
// LineDef (GetOppositeSector).  The problem lines in the order the check
// logs them.
std::string WrittenSectorCheck();

} // namespace fixture
