// Reading key codes: keys without a character by their scan code, keys with
// one by their character.
#include <gtest/gtest.h>

#include "platform/keys.h"

// 48E0h and 53E0h are the grey Up and Del of an enhanced keyboard; 4838h
// and 532Eh keypad 8 and . with Num Lock, which are the characters.
TEST(KeyCodes, KeysWithoutACharacterAreKnownByTheirScanCode) {
    const struct {
        int key, code;
        bool is;
    } cases[] = {
        {0x4800, PCKEY_UP, true},     {0x48E0, PCKEY_UP, true},        {0x4838, PCKEY_UP, false},
        {0x5000, PCKEY_UP, false},    {0x5300, PCKEY_DEL, true},       {0x53E0, PCKEY_DEL, true},
        {0x532E, PCKEY_DEL, false},   {0x0F00, PCKEY_SHIFT_TAB, true}, {PCKEY_TAB, PCKEY_SHIFT_TAB, false},
        {0x3B00, PCKEY_F1, true},     {0x5400, PCKEY_F1, false},       {0x2100, PCKEY_ALT_F, true},
        {0x2166, PCKEY_ALT_F, false}, {-1, PCKEY_UP, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsScanCodeKey(c.key, c.code), c.is) << std::hex << c.key << " as " << c.code;
}

TEST(KeyCodes, CharactersOfKeys) {
    const struct {
        int key, ch, upper;
    } cases[] = {
        {PCKEY_ENTER, PCCHAR_ENTER, 0},
        {PCKEY_ESC, PCCHAR_ESC, 0},
        {PCKEY_TAB, PCCHAR_TAB, 0},
        {PCKEY_BACKSPACE, PCCHAR_BACKSPACE, 0},
        {0x1E61, 'a', 'A'},
        {0x1E41, 'A', 'A'},
        {0x3920, ' ', ' '},
        {0x297E, '~', '~'},
        {0x0E7F, 0x7F, 0},
        {PCKEY_UP, 0, 0},
        {0x48E0, 0xE0, 0},
        {'z', 'z', 'Z'},
        {-1, 0xFF, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyChar(c.key), c.ch) << std::hex << c.key;
        EXPECT_EQ(KeyCharUpper(c.key), c.upper) << std::hex << c.key;
    }
}
