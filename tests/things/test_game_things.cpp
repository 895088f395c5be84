// The Thing tables of both games: every row named and unique, the class
// menus offering each type where it belongs, Doom's names, radii, colours
// and sprites, and the type of a new Thing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "gfx/colours.h"
#include "support/usegame.h"
#include "support/wadwriter.h"
#include "things/things.h"
#include "zelk/zelk.h"

namespace {

const char *const kFreedoom = "/usr/share/games/doom/freedoom1.wad";

const GameId kGames[] = {GAME_HERETIC, GAME_DOOM};

std::set<int> RowTypes() {
    std::set<int> types;
    for (int i = 0; i < things::NumRows(); i++)
        types.insert(things::RowType(i));
    return types;
}

} // namespace

TEST(ThingTables, EveryRowIsNamedSizedColouredAndUnique) {
    for (GameId g : kGames) {
        fixture::UseGame use(g);
        std::set<int> seen;
        for (int i = 0; i < things::NumRows(); i++) {
            int16_t type = things::RowType(i);
            EXPECT_TRUE(seen.insert(type).second) << "game " << g << ": type " << type << " twice";
            EXPECT_TRUE(IsKnownThingType(type)) << type;
            std::string name = GetThingName(type);
            EXPECT_FALSE(name.empty() || name.rfind("<UNKNOWN", 0) == 0) << type;
            // The information panel's line holds Heretic's longest name.
            EXPECT_LE(name.size(), 20u) << name;
            EXPECT_GE(GetThingRadius(type), 10) << type;
            EXPECT_LE(GetThingRadius(type), 128) << type;
            for (Bool set : {0, 1}) {
                Bool old = Colour2;
                Colour2 = set;
                int c = GetThingColour(type);
                Colour2 = old;
                EXPECT_TRUE(c >= BLACK + 1 && c <= WHITE) << type;
            }
        }
        for (int16_t unknown : {int16_t(0), int16_t(-1), int16_t(32767)})
            EXPECT_FALSE(IsKnownThingType(unknown)) << unknown;
    }
}

TEST(ThingTables, ClassMenusOfferEachTypeWhereItBelongs) {
    struct Case {
        GameId game;
        std::set<int> outside;  // known types in no class menu
        std::set<int> repeated; // types offered twice
    } cases[] = {
        // Heretic's menus leave these out; the decimal value reaches them.
        {GAME_HERETIC, {27, 34, 49, 1200, 1201, 1206, 1207}, {48}},
        {GAME_DOOM, {}, {}},
    };
    for (const Case &c : cases) {
        fixture::UseGame use(c.game);
        const ThingClassMenu &menu = GetThingClassMenu();
        // The class menu ends with the decimal value as its eleventh item in
        // both games, so the item numbers a mapper knows stay the same.
        EXPECT_EQ(menu.numclasses, 10);
        std::map<int, int> offered;
        for (int k = 0; k < menu.numclasses; k++) {
            const ThingClass &cl = menu.classes[k];
            ASSERT_GT(cl.numtypes, 0) << cl.item;
            if (!cl.title) {
                EXPECT_EQ(cl.numtypes, 1) << cl.item;
            }
            EXPECT_LE(cl.numtypes, 30) << cl.item;
            // On the 640 x 480 screen, below the edit menu at y 30.
            EXPECT_LE(30 + cl.dy + 28 + 10 * cl.numtypes, 479) << cl.item;
            for (int i = 0; i < cl.numtypes; i++) {
                EXPECT_TRUE(IsKnownThingType(cl.types[i])) << cl.item << " " << cl.types[i];
                offered[cl.types[i]]++;
            }
        }
        EXPECT_EQ(menu.classes[0].types[0], 1) << "the first Player item is the player 1 start";
        for (int type : RowTypes()) {
            int want = c.outside.count(type) ? 0 : c.repeated.count(type) ? 2 : 1;
            EXPECT_EQ(offered[type], want) << "game " << c.game << ": type " << type;
        }
    }
}

TEST(DoomThings, NamesRadiiColoursAndSprites) {
    fixture::UseGame use(GAME_DOOM);
    struct Row {
        int16_t type;
        const char *name;
        int radius, colour, colour2;
        const char *sprite;
    } rows[] = {
        {1, "Player 1 Start", 16, GREEN, DARKGRAY, "PLAYA1"},
        {11, "Deathmatch Start", 16, GREEN, DARKGRAY, "PLAYA1"},
        {3004, "Former Human", 20, LIGHTRED, BROWN, "POSSA1"},
        {7, "Spider Mastermind", 128, LIGHTRED, DARKGRAY, "SPIDA1"},
        {16, "Cyberdemon", 40, LIGHTRED, DARKGRAY, "CYBRA1"},
        {2006, "BFG 9000", 20, YELLOW, BLUE, "BFUGA0"},
        {2048, "Box of Ammo", 20, BROWN, DARKGRAY, "AMMOA0"},
        {2019, "Blue Armor", 20, BLUE, LIGHTGRAY, "ARM2A0"},
        {40, "Blue Skull Key", 20, MAGENTA, MAGENTA, "BSKUA0"},
        {2035, "Barrel", 10, LIGHTGRAY, LIGHTCYAN, "BAR1A0"},
        {54, "Large Brown Tree", 32, LIGHTGRAY, LIGHTCYAN, "TRE2A0"},
        {63, "Passable Twitching", 16, LIGHTGRAY, LIGHTCYAN, "GOR1A0"},
        {14, "Teleport Landing", 20, WHITE, WHITE, nullptr},
        // Heretic's types are no Doom Things.
        {66, "<UNKNOWN 0066>", 16, WHITE, WHITE, nullptr},
        {0, "<UNKNOWN 0000>", 16, WHITE, WHITE, nullptr},
    };
    Bool old = Colour2;
    for (const Row &r : rows) {
        EXPECT_STREQ(GetThingName(r.type), r.name);
        EXPECT_EQ(GetThingRadius(r.type), r.radius) << r.type;
        Colour2 = 0;
        EXPECT_EQ(GetThingColour(r.type), r.colour) << r.type;
        Colour2 = 1;
        EXPECT_EQ(GetThingColour(r.type), r.colour2) << r.type;
        if (r.sprite)
            EXPECT_STREQ(GetThingSprite(r.type), r.sprite);
        else
            EXPECT_EQ(GetThingSprite(r.type), nullptr) << r.type;
    }
    Colour2 = old;
}

TEST(DoomThings, EverySpriteIsInFreedoom) {
    if (!std::filesystem::exists(kFreedoom))
        GTEST_SKIP() << kFreedoom << " is missing (Debian package freedoom)";
    fixture::Bytes wad = fixture::ReadFile(kFreedoom);
    auto get32 = [&](size_t at) {
        return static_cast<int32_t>(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16 |
                                    static_cast<uint32_t>(wad[at + 3]) << 24);
    };
    std::set<std::string> sprites;
    bool inside = false;
    for (int32_t i = 0, n = get32(4), dir = get32(8); i < n; i++) {
        std::string name(reinterpret_cast<const char *>(&wad[static_cast<size_t>(dir) + 16 * i + 8]), 8);
        name = name.c_str();
        if (name == "S_START")
            inside = true;
        else if (name == "S_END")
            inside = false;
        else if (inside)
            sprites.insert(name);
    }
    ASSERT_FALSE(sprites.empty());
    fixture::UseGame use(GAME_DOOM);
    for (int i = 0; i < things::NumRows(); i++) {
        const char *sprite = GetThingSprite(things::RowType(i));
        if (sprite) {
            EXPECT_TRUE(sprites.count(sprite)) << things::RowType(i) << " " << sprite;
        }
    }
}

TEST(ThingTables, NewThingsAreOfAKnownType) {
    struct Case {
        GameId game;
        int16_t type;
    } cases[] = {{GAME_HERETIC, 66}, {GAME_DOOM, 1}};
    for (const Case &c : cases) {
        fixture::UseGame use(c.game);
        EXPECT_EQ(GetDefaultThingType(), c.type);
        EXPECT_TRUE(IsKnownThingType(GetDefaultThingType()));
    }
}
