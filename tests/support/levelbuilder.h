// Small levels built in memory for the tests, the benchmarks and the fuzz
// seeds: the room shapes they share, and the way into and out of the level
// arrays (without a WAD file).  To write a level as a WAD, hand it to
// Wad::AddLevel (support/wadwriter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wadwriter.h"

namespace fixture {

// A room with four walls from (x0, y0) to (x1, y1): Vertexes 0 (x0,y0),
// 1 (x0,y1), 2 (x1,y1), 3 (x1,y0); LineDefs 0->1, 1->2, 2->3, 3->0, one-sided
// and impassable, type and tag 0, their first sides (SideDefs 0..3, the
// middle texture wall) facing inwards into the one Sector.  No Things.
LevelData RectangleRoom(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const SectorRec &sector,
                        const std::string &wall);

// A small level: a square room of 256 x 256 with one sector and a player start.
LevelData SquareRoom();

// One LineDef of a test level: its vertices and the Sectors on its two
// sides (-1 for no side).
struct Wall {
    int16_t v1, v2;
    int s1, s2;
};

// A level from vertices and walls; every side gets its own SideDef, in
// LineDef order (first sides with the middle texture "WALL", second sides
// with none), there are nsectors Sectors alike and one player start.
LevelData MakeLevel(const std::vector<VertexRec> &v, const std::vector<Wall> &walls, int nsectors);

// A level with enough of every record to make the arrays span several
// 4096-byte pages: a row of n rooms side by side (n up to 1000), each with
// its own Sector and Thing, and fields that differ from room to room.
LevelData RowOfRooms(int n);

// Adds the player starts 1 to 4 and four deathmatch starts in a row from
// (x, y) eastwards, 24 units apart, so that saving asks nothing about them.
void AddStarts(LevelData &l, int16_t x, int16_t y);

// Replaces the level in memory by the records of l (allocated as the
// loader does), sets the map bounds from its vertices and clears the change
// flags.  Level and the texture lists are left alone.
void PutLevel(const LevelData &l);

// The level in memory as fixture records (textures as the text before the
// first NUL, at most 8 characters).
LevelData TakeLevel();

// For the benchmarks, which measure real levels: the swapper made ready and
// the main WAD opened, with the program's messages sent nowhere (the
// figures go to standard error).  False, with a line saying so, when there
// is no such file.
bool OpenRealMainWad(const char *wad);
// A level name such as E1M5 as its episode and mission; false, with a line
// saying so, when it is not one.
bool ParseLevelName(const char *name, int *episode, int *mission);

} // namespace fixture
