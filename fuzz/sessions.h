// The vocabulary of the editor target (fuzz/editor.cpp): how its input
// bytes become an input script, shared with the seeds (fuzz/seeds.cpp).
//
// Input: two bytes of settings, a third (the heap) when SESSION_HEAP is
// set, then one byte per event: the byte picks an entry of Events (modulo
// their number); a mouse event takes its position and buttons from the
// bytes after it.  A line event may stand for several script lines, split
// at each newline.  After the last event come keys that leave the editor
// from wherever it is (Esc, Y, again and again), unless SESSION_UNFINISHED
// lets the script run out, which ends the program with a fatal error and
// rescues the unsaved work.
//
// A new editor key goes into Events with the script line that gives it; add
// it at the end: the inputs kept in tests/robustness/inputs/editor/ pick
// their events with bytes below the number of events, which keep their
// meaning when the table grows (fuzz/seeds.cpp encodes sessions so).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Settings, first byte.
enum : uint8_t {
    SESSION_LEVEL = 0x03,      // 0 E1M1 (from the patch WAD), 1 E1M2, 2 E1M3 (every start), 3 a new level
    SESSION_EXPERT = 0x04,     // -expert
    SESSION_NO_MOUSE = 0x08,   // no mouse: the program draws its own pointer
    SESSION_SWAP = 0x10,       // -swapbuttons
    SESSION_ADD_BOX = 0x20,    // -addselbox
    SESSION_UNFINISHED = 0x40, // no keys that leave the editor at the end
    SESSION_HEAP = 0x80,       // a heap limit: the third byte times 2 KiB beyond what the WADs use
};
// Settings, second byte.
enum : uint8_t {
    SESSION_VIDEO = 0x03,      // video mode 2 (640 x 480), 1 (640 x 400), 3 (800 x 600), 0 (16 colours)
    SESSION_NO_INFOBAR = 0x04, // +infobar
    SESSION_NO_SELECT0 = 0x08, // +select0
    SESSION_OWN_CURSOR = 0x10, // -fakecursor
    SESSION_ZOOM = 0xE0,       // initial zoom factor 1, 2, 4, 8, 16, 20, 3, 6
};

enum EventKind : uint8_t {
    EV_LINE,  // the script line as it stands
    EV_MOVE,  // the pointer to (x, y) from the next two bytes, buttons from the third
    EV_CLICK, // a press of the buttons of the third byte at (x, y), then the release
    EV_DRAG,  // right button down at (x, y), moved to (x2, y2), released: four bytes
    EV_MENU,  // a click on a title of the menu bar (next byte), released on an item (the byte after)
    EV_LEFT,  // a left click at (x, y) from the next two bytes (a point of a drawing)
    EV_WHEEL, // one notch of the wheel where the pointer is: up when the next byte is even, else down
};

struct Event {
    EventKind kind;
    const char *line; // EV_LINE only
};

inline const Event Events[] = {
    // Leaving, saving, help and the function-key dialogs.
    {EV_LINE, "key Esc"},
    {EV_LINE, "key Q"},
    {EV_LINE, "key F1"},
    {EV_LINE, "key F2"},
    {EV_LINE, "key F3"},
    {EV_LINE, "key F4"},
    {EV_LINE, "key F5"},
    {EV_LINE, "key F8"},
    {EV_LINE, "key F9"},
    {EV_LINE, "key F10"},
    // Modes.
    {EV_LINE, "key Tab"},
    {EV_LINE, "key Shift+Tab"},
    {EV_LINE, "key T"},
    {EV_LINE, "key V"},
    {EV_LINE, "key L"},
    {EV_LINE, "key S"},
    // Objects.
    {EV_LINE, "key Ins"},
    {EV_LINE, "key Shift+Ins"},
    {EV_LINE, "key Del"},
    {EV_LINE, "key Enter"},
    {EV_LINE, "key M"},
    {EV_LINE, "key Shift+M"},
    {EV_LINE, "key C"},
    {EV_LINE, "key D"},
    {EV_LINE, "key O"},
    {EV_LINE, "key N"},
    {EV_LINE, "key P"},
    {EV_LINE, "key J"},
    // The view.
    {EV_LINE, "key Up"},
    {EV_LINE, "key Down"},
    {EV_LINE, "key Left"},
    {EV_LINE, "key Right"},
    {EV_LINE, "key PgUp"},
    {EV_LINE, "key PgDn"},
    {EV_LINE, "key Home"},
    {EV_LINE, "key End"},
    {EV_LINE, "key Space"},
    {EV_LINE, "key +"},
    {EV_LINE, "key -"},
    {EV_LINE, "key G"},
    {EV_LINE, "key Shift+G"},
    {EV_LINE, "key H"},
    {EV_LINE, "key Shift+H"},
    {EV_LINE, "key R"},
    {EV_LINE, "key I"},
    {EV_LINE, "key ScrollLock"},
    // The menu bar from the keyboard.
    {EV_LINE, "key Alt+F"},
    {EV_LINE, "key Alt+E"},
    {EV_LINE, "key Alt+S"},
    {EV_LINE, "key Alt+M"},
    {EV_LINE, "key Alt+I"},
    {EV_LINE, "key Alt+O"},
    {EV_LINE, "key Alt+C"},
    {EV_LINE, "key Alt+H"},
    // Keys of the menus and dialogs.
    {EV_LINE, "key Y"},
    {EV_LINE, "key Backspace"},
    {EV_LINE, "key 0"},
    {EV_LINE, "key 1"},
    {EV_LINE, "key 2"},
    {EV_LINE, "key 3"},
    {EV_LINE, "key 4"},
    {EV_LINE, "key 5"},
    {EV_LINE, "key 6"},
    {EV_LINE, "key 7"},
    {EV_LINE, "key 8"},
    {EV_LINE, "key 9"},
    {EV_LINE, "key A"},
    {EV_LINE, "key B"},
    {EV_LINE, "key E"},
    {EV_LINE, "key F"},
    {EV_LINE, "key K"},
    {EV_LINE, "key U"},
    {EV_LINE, "key W"},
    {EV_LINE, "key X"},
    {EV_LINE, "key Z"},
    // Typed names and numbers.
    {EV_LINE, "type WALL1"},
    {EV_LINE, "type WALL2"},
    {EV_LINE, "type FLAT1"},
    {EV_LINE, "type -"},
    {EV_LINE, "type E1M1.WAD"},
    {EV_LINE, "type E2M1"},
    {EV_LINE, "type PATCH.WAD"},
    {EV_LINE, "type PATCH.BAK"},
    {EV_LINE, "type MAIN.WAD"},
    {EV_LINE, "type NEW.WAD"},
    {EV_LINE, "type 32767"},
    {EV_LINE, "type -32768"},
    {EV_LINE, "type 128"},
    {EV_LINE, "type 3001"},
    // The editor loop runs on without a key.
    {EV_LINE, "poll 1"},
    {EV_LINE, "poll 8"},
    {EV_LINE, "poll 40"},
    // The mouse.
    {EV_MOVE, nullptr},
    {EV_MOVE, nullptr},
    {EV_CLICK, nullptr},
    {EV_CLICK, nullptr},
    {EV_DRAG, nullptr},
    {EV_MENU, nullptr},
    // Later additions.
    {EV_LINE, "type E1M3"},
    {EV_LINE, "key Shift+Del"},
    // Undo and redo.
    {EV_LINE, "key Ctrl+Z"},
    {EV_LINE, "key Ctrl+Y"},
    {EV_LINE, "key Ctrl+Shift+Z"},
    // Drawing with W: clicks put points, Backspace takes one back, Esc or
    // the right button ends the shape, the wheel zooms.
    {EV_LINE, "key W"},
    {EV_LEFT, nullptr},
    {EV_LEFT, nullptr},
    {EV_WHEEL, nullptr},
    // Find/Change and its repeat.
    {EV_LINE, "key Shift+F4"},
    // The 3D preview (its keys are those of the view above), with Shift.
    {EV_LINE, "key F6"},
    {EV_LINE, "key Shift+Up"},
    {EV_LINE, "key Shift+PgDn"},
    // Test play (the engine is a stand-in that only keeps the level).
    {EV_LINE, "key F7"},
    // The precise-nodes preference turned over (a line of several lines).
    {EV_LINE, "key F5\nkey 8"},
};
inline constexpr size_t NumEvents = sizeof Events / sizeof Events[0];

// The byte of the first event with this line ("key Ins"), or of the first
// event of this kind for the mouse; -1 when there is none.
inline int EventByte(EventKind kind, const char *line = nullptr) {
    for (size_t i = 0; i < NumEvents; i++)
        if (Events[i].kind == kind && (kind != EV_LINE || (line && std::strcmp(Events[i].line, line) == 0)))
            return static_cast<int>(i);
    return -1;
}

// Screen sizes of the video modes of SESSION_VIDEO.
inline void SessionScreen(uint8_t settings2, int *width, int *height) {
    static const int w[4] = {640, 640, 800, 640}, h[4] = {480, 400, 600, 480};
    *width = w[settings2 & SESSION_VIDEO];
    *height = h[settings2 & SESSION_VIDEO];
}

// The script lines of an input (after its settings bytes).
inline std::vector<std::string> SessionScript(const uint8_t *data, size_t size, uint8_t settings,
                                              uint8_t settings2) {
    int width, height;
    SessionScreen(settings2, &width, &height);
    std::vector<std::string> lines;
    size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    auto x = [&](int b) { return std::to_string(b * (width - 1) / 255); };
    auto y = [&](int b) { return std::to_string(b * (height - 1) / 255); };
    // Where the script last put the pointer.
    std::string lastxy = std::to_string(width / 2) + " " + std::to_string(height / 2);
    while (at < size) {
        const Event &e = Events[data[at++] % NumEvents];
        switch (e.kind) {
        case EV_LINE:
            for (const char *l = e.line;;) {
                const char *end = std::strchr(l, '\n');
                lines.emplace_back(l, end ? size_t(end - l) : std::strlen(l));
                if (!end) break;
                l = end + 1;
            }
            break;
        case EV_MOVE: {
            std::string px = x(next()), py = y(next());
            lines.push_back("mouse " + px + " " + py + " " + std::to_string(next() & 7));
            lastxy = px + " " + py;
            break;
        }
        case EV_CLICK: {
            std::string at2 = x(next()) + " " + y(next());
            lines.push_back("mouse " + at2 + " " + std::to_string(next() & 7));
            lines.push_back("mouse " + at2 + " 0");
            lastxy = at2;
            break;
        }
        case EV_DRAG: {
            std::string from = x(next()) + " " + y(next()), to = x(next()) + " " + y(next());
            lines.push_back("mouse " + from + " 2");
            lines.push_back("poll 2");
            lines.push_back("mouse " + to + " 2");
            lines.push_back("poll 2");
            lines.push_back("mouse " + to + " 0");
            lastxy = to;
            break;
        }
        case EV_MENU: {
            // The titles lie between x 12 and 405 and at the right end; the
            // items from y 27 down, ten pixels apart.
            int title = next(), item = next();
            std::string tx =
                title >= 240 ? std::to_string(width - 20) : std::to_string(12 + title * 393 / 240);
            std::string iy = std::to_string(28 + (item % 8) * 10);
            lines.push_back("mouse " + tx + " 5 1");
            lines.push_back("mouse " + tx + " " + iy + " 1");
            lines.push_back("mouse " + tx + " " + iy + " 0");
            lastxy = tx + " " + iy;
            break;
        }
        case EV_LEFT: {
            std::string at2 = x(next()) + " " + y(next());
            lines.push_back("mouse " + at2 + " 1");
            lines.push_back("mouse " + at2 + " 0");
            lastxy = at2;
            break;
        }
        case EV_WHEEL:
            lines.push_back("mouse " + lastxy + (next() & 1 ? " 16" : " 8"));
            break;
        }
    }
    if (!(settings & SESSION_UNFINISHED)) {
        // A button still held on the menu bar would open its menu again
        // after every Esc: first the buttons are let go where the pointer
        // is.  Then Esc closes one dialog or menu at a time and in the
        // editor asks whether to leave without saving; Y answers it.
        lines.push_back("mouse " + lastxy + " 0");
        for (int i = 0; i < 16; i++) {
            lines.push_back("key Esc");
            lines.push_back("key Y");
        }
    }
    return lines;
}

} // namespace fuzz
