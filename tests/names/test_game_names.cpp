// The LineDef and Sector tables of both games: every row named and unique,
// the type menus offering each type where it belongs and fitting the
// screen, and Doom's flags on the same nine bits as Heretic's.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "names/names.h"
#include "support/usegame.h"

namespace {

const GameId kGames[] = {GAME_HERETIC, GAME_DOOM};

std::set<int> LineDefRows() {
    std::set<int> types;
    for (int i = 0; i < names::NumLineDefRows(); i++)
        types.insert(names::LineDefRowType(i));
    return types;
}

// Doom's types: 0 to 141, of which 78 and 85 are no types of the first game.
std::set<int> DoomLineDefTypes() {
    std::set<int> types;
    for (int t = 0; t <= 141; t++)
        if (t != 78 && t != 85) types.insert(t);
    return types;
}

} // namespace

TEST(LineDefTables, EveryRowHasItsNamesOnce) {
    for (GameId g : kGames) {
        fixture::UseGame use(g);
        std::set<int> seen;
        for (int i = 0; i < names::NumLineDefRows(); i++) {
            int16_t type = names::LineDefRowType(i);
            EXPECT_TRUE(seen.insert(type).second) << "game " << g << ": type " << type << " twice";
            EXPECT_TRUE(IsKnownLineDefType(type));
            std::string shortname = GetLineDefTypeName(type), longname = GetLineDefTypeLongName(type);
            EXPECT_NE(longname, "?? UNKNOWN ?") << type;
            EXPECT_LE(shortname.size(), 17u) << shortname;
            // No longer than Heretic's longest, so the type menus fit.
            EXPECT_LE(longname.size(), 58u) << longname;
            if (g == GAME_DOOM) {
                // In Doom's table every type has a short name, and both
                // names begin with the same trigger.
                EXPECT_NE(shortname, "?? UNKNOWN") << type;
                EXPECT_EQ(shortname.substr(0, 3), longname.substr(0, 3)) << type;
            }
        }
    }
    fixture::UseGame use(GAME_DOOM);
    EXPECT_EQ(LineDefRows(), DoomLineDefTypes());
    for (int16_t unknown : {int16_t(78), int16_t(85), int16_t(142), int16_t(-1)}) {
        EXPECT_STREQ(GetLineDefTypeName(unknown), "?? UNKNOWN");
        EXPECT_STREQ(GetLineDefTypeLongName(unknown), "?? UNKNOWN ?");
    }
    EXPECT_STREQ(GetLineDefTypeName(117), "DR Door F");
    EXPECT_STREQ(GetLineDefTypeLongName(52), "W1 End level, go to next level");
}

TEST(LineDefTables, TypeMenusOfferEachTypeWhereItBelongs) {
    struct Case {
        GameId game;
        std::set<int> outside; // known types in no menu
    } cases[] = {
        {GAME_HERETIC, {25, 49, 55}},
        {GAME_DOOM, {}},
    };
    for (const Case &c : cases) {
        fixture::UseGame use(c.game);
        const LineDefTypeMenu &menu = GetLineDefTypeMenu();
        std::map<int, int> offered = {{0, 1}}; // "Normal"
        for (int k = 0; k < menu.numcategories; k++) {
            const LineDefCategory &cat = menu.categories[k];
            EXPECT_LE(cat.numtypes, 30) << cat.item;
            // Without a title, below the edit menu at y 30 of the 640 x 480 screen.
            EXPECT_LE(30 + cat.dy + 12 + 10 * cat.numtypes, 479) << cat.item;
            for (int i = 0; i < cat.numtypes; i++) {
                EXPECT_TRUE(IsKnownLineDefType(cat.types[i])) << cat.item << " " << cat.types[i];
                offered[cat.types[i]]++;
            }
        }
        for (int type : LineDefRows())
            EXPECT_EQ(offered[type], c.outside.count(type) ? 0 : 1) << "game " << c.game << ": type " << type;
    }
    // Doom keeps Heretic's categories at their item numbers.
    const LineDefTypeMenu *menus[2];
    for (GameId g : kGames) {
        fixture::UseGame use(g);
        menus[g] = &GetLineDefTypeMenu();
    }
    ASSERT_GE(menus[GAME_DOOM]->numcategories, menus[GAME_HERETIC]->numcategories);
    for (int k = 0; k < menus[GAME_HERETIC]->numcategories; k++)
        EXPECT_STREQ(menus[GAME_DOOM]->categories[k].item, menus[GAME_HERETIC]->categories[k].item);
}

TEST(SectorTables, EveryRowIsNamedOnceAndInTheSpecialMenu) {
    for (GameId g : kGames) {
        fixture::UseGame use(g);
        std::set<int> rows;
        for (int i = 0; i < names::NumSectorRows(); i++) {
            int16_t type = names::SectorRowType(i);
            EXPECT_TRUE(rows.insert(type).second) << "game " << g << ": type " << type << " twice";
            EXPECT_TRUE(IsKnownSectorType(type));
            EXPECT_STRNE(GetSectorTypeName(type), "DO NOT USE!") << type;
            EXPECT_STRNE(GetSectorTypeLongName(type), "DO NOT USE!") << type;
        }
        const SectorTypeMenu &menu = GetSectorTypeMenu();
        std::multiset<int> offered(menu.types, menu.types + menu.numtypes);
        for (int type : rows)
            EXPECT_EQ(offered.count(type), 1u) << "game " << g << ": type " << type;
        EXPECT_EQ(offered.size(), rows.size());
    }
    fixture::UseGame use(GAME_DOOM);
    std::set<int> want = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};
    for (int t = -1; t <= 60; t++)
        EXPECT_EQ(IsKnownSectorType(static_cast<int16_t>(t)), want.count(t) ? 1 : 0) << t;
    EXPECT_STREQ(GetSectorTypeName(9), "Secret");
    EXPECT_STREQ(GetSectorTypeLongName(17), "Light flickers randomly (fire)");
    EXPECT_STREQ(GetSectorTypeName(15), "DO NOT USE!") << "Heretic's slide is no Doom type";
}

TEST(LineDefFlags, DoomNamesTheSameNineBits) {
    std::string heretic[0x400];
    {
        fixture::UseGame use(GAME_HERETIC);
        for (int f = 0; f < 0x400; f++)
            heretic[f] = GetLineDefFlagsName(static_cast<int16_t>(f));
    }
    fixture::UseGame use(GAME_DOOM);
    for (int f = 0; f < 0x400; f++)
        EXPECT_EQ(GetLineDefFlagsName(static_cast<int16_t>(f)), heretic[f]) << f;
    struct Case {
        int16_t flags;
        const char *name;
    } cases[] = {
        {0x01, "Impassable"},
        {0x03, "Monsters cannot cross this line"},
        {0x100, "Shown on the map from the start"},
        {0x200, "UNKNOWN"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(GetLineDefFlagsLongName(c.flags), c.name) << c.flags;
}
