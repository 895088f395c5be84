// The editor's command table: which command each key reaches, and the order
// in which the table tests them.
#include <gtest/gtest.h>

#include "edit/edit.h"

namespace {

struct KeyCase {
    int key;
    int command;
};

TEST(EditorCommands, EveryKeyReachesItsCommand) {
    const KeyCase cases[] = {
        {-1, CMD_NOTIMPLEMENTED},
        {'q', CMD_QUIT},
        {'Q', CMD_QUIT},
        {0x1071, CMD_QUIT},
        {0x011B, CMD_ESCAPE},
        {0x3B00, CMD_HELP},
        {0x3C00, CMD_SAVE},
        {0x3D00, CMD_SAVEAS},
        {0x3E00, CMD_FIND},
        {0x5700, CMD_REPEATFIND},
        {0x3F00, CMD_PREFERENCES},
        {0x4200, CMD_MISC},
        {0x4300, CMD_STANDARD},
        {0x4400, CMD_CHECK},
        {'i', CMD_INFOBAR},
        {'+', CMD_ZOOM},
        {'=', CMD_ZOOM},
        {'-', CMD_ZOOM},
        {'_', CMD_ZOOM},
        {'0', CMD_ZOOM},
        {'9', CMD_ZOOM},
        {0x4800, CMD_MOVE},
        {0x48E0, CMD_MOVE},
        {0x5000, CMD_MOVE},
        {0x4B00, CMD_MOVE},
        {0x4D00, CMD_MOVE},
        {0x4900, CMD_MOVE},
        {0x5100, CMD_MOVE},
        {0x4700, CMD_MOVE},
        {0x4F00, CMD_MOVE},
        {0x3920, CMD_MOVE},
        {0x0F09, CMD_MODE},
        {0x0F00, CMD_MODE},
        {'t', CMD_MODE},
        {'V', CMD_MODE},
        {'l', CMD_MODE},
        {'s', CMD_MODE},
        {'g', CMD_GRID},
        {'H', CMD_GRID},
        {'r', CMD_GRID},
        {'d', CMD_DRAG},
        {'n', CMD_NEXT},
        {'>', CMD_NEXT},
        {'p', CMD_PREV},
        {'<', CMD_PREV},
        {'j', CMD_JUMP},
        {'#', CMD_JUMP},
        {'m', CMD_MARK},
        {'c', CMD_CLEAR},
        {'o', CMD_COPY},
        {0x1C0D, CMD_EDIT},
        {0x5300, CMD_DELETE},
        {0x53E0, CMD_DELETE},
        {0x5200, CMD_INSERT},
        // Ctrl+Z (also with Shift, which makes it redo) and Ctrl+Y.
        {0x2C1A, CMD_UNDO},
        {0x1519, CMD_REDO},
        // Keys without a command: Ctrl+F4, the keypad's "." (scan code of Del
        // with a character), letters of no command, and no key at all.
        {0x6100, CMD_NONE},
        {0x532E, CMD_NONE},
        {'x', CMD_NONE},
        {'Z', CMD_NONE},
        {0x2100, CMD_NONE},
        {0, CMD_NONE},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(EditorCommandFor(c.key), c.command)
            << "key " << std::hex << c.key << " gave " << EditorCommandName(EditorCommandFor(c.key))
            << ", not " << EditorCommandName(c.command);
}

TEST(EditorCommands, TableIsTestedInItsWrittenOrder) {
    const char *const order[] = {"not implemented",
                                 "quit",
                                 "escape",
                                 "help",
                                 "save",
                                 "save as",
                                 "find",
                                 "repeat find",
                                 "preferences",
                                 "misc",
                                 "standard",
                                 "check",
                                 "info bar",
                                 "zoom",
                                 "move",
                                 "mode",
                                 "grid",
                                 "drag",
                                 "next",
                                 "previous",
                                 "jump",
                                 "mark",
                                 "clear",
                                 "copy",
                                 "edit",
                                 "delete",
                                 "insert",
                                 "undo",
                                 "redo",
                                 "none"};
    ASSERT_EQ(sizeof order / sizeof order[0], static_cast<size_t>(NUM_EDITOR_COMMANDS));
    for (int c = 0; c < NUM_EDITOR_COMMANDS; c++)
        EXPECT_STREQ(EditorCommandName(c), order[c]);
    // Where two rules could take a key, the earlier one wins: "Q" is quit
    // before anything else, Esc leaves before any command, "I" is the info
    // bar and never a mode, "S" a mode and not a save.
    EXPECT_EQ(EditorCommandFor('S'), CMD_MODE);
    EXPECT_EQ(EditorCommandFor('I'), CMD_INFOBAR);
}

TEST(EditorCommands, F7IsTestPlayBeyondTheWrittenTable) {
    EXPECT_EQ(EditorCommandFor(0x4100), CMD_TESTPLAY);
    EXPECT_GE(static_cast<int>(CMD_TESTPLAY), static_cast<int>(NUM_EDITOR_COMMANDS));
    EXPECT_STREQ(EditorCommandName(CMD_TESTPLAY), "test play");
    // Shift+F7 and Alt+F7 have scan codes of their own and no command.
    EXPECT_EQ(EditorCommandFor(0x5A00), CMD_NONE);
    EXPECT_EQ(EditorCommandFor(0x6E00), CMD_NONE);
}

} // namespace
