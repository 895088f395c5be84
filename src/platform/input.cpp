// Keyboard and mouse: the key queue and mouse state fed by the window's
// events, and the input script of the headless back end.
#include "platform/input.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>

#include "platform/display.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace {

// Keys typed ahead in the window; the BIOS buffer held about as many.
std::deque<uint16_t> Keys;
const size_t MaxKeys = 16;
// The key whose character a text event that follows may still correct
// (the window system knows the layout; the table knows US keys only).
bool LastKeyAwaitsText = false;
bool InputArrived = false; // an event came in since the last poll

struct MouseState {
    int presentSetting = -1; // -1: from TALVERIN_MOUSE
    bool placed = false;     // a position was set since the program started
    int x = 0, y = 0, buttons = 0;
    int hideCount = -1;
    int limitX0 = 0, limitY0 = 0, limitX1 = 0, limitY1 = 0;
    bool inWindow = true; // false after the pointer left the window
    // Notches of the wheel not yet taken, oldest first: 1 up, -1 down.
    std::deque<int> wheel;
} Mouse;
// Notches beyond these, turned while nobody takes them (in a menu), are lost.
const size_t MaxWheelNotches = 16;

void QueueWheel(int notch) {
    if (Mouse.wheel.size() < MaxWheelNotches) Mouse.wheel.push_back(notch);
}

// Button changes not yet read, each with the position and all the buttons
// as they were just after it.  The program reads the mouse once a pass, and
// a quick click (or the window system's synthetic one) can go down and up
// between two reads: each read takes the oldest change, so that the press
// and then the release are both seen, in order.  Empty, a read reports the
// mouse as it is.
struct ButtonChange {
    int x, y, buttons;
};
std::deque<ButtonChange> Changes;
// Its length, for a test's other thread.
std::atomic<int> ChangesWaiting{0};
// Enough for a burst of clicks; when full the latest state still counts.
const size_t MaxChanges = 32;

// The headless input script.
struct Script {
    bool loaded = false;
    std::string name;              // TALVERIN_INPUT, or empty for pushed lines
    std::deque<std::string> lines; // not yet read
    int lineNumber = 0;
    std::deque<uint16_t> keys; // of the key or type line being read
    int shift = 0;             // shift state of that line
    int locks = 0;             // lock bits (Scroll Lock) that stay on
    int polls = 0;             // "no key" answers still owed by a poll line
    // A mouse line waits until the program has read the mouse, but only for
    // so many polls, so that a loop that never reads it cannot hang.
    bool mouseUnread = false;
    int pollsSinceMouse = 0;
} Script;
const int MousePollGrace = 16;

// How long a poll with nothing to do may rest; any event ends the rest at
// once, so this costs no reaction time.
const int IdleWaitMs = 20;

void (*InputFailure)(const char *message) = nullptr;

// The program cannot go on: its handler ends it with the message.
[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message(static_cast<size_t>(std::max(0, std::vsnprintf(nullptr, 0, fmt, args))), '\0');
    va_end(args);
    va_start(args, fmt);
    std::vsnprintf(message.data(), message.size() + 1, fmt, args);
    va_end(args);
    if (InputFailure) InputFailure(message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(5);
}

void ClampMouse() {
    Mouse.x = std::clamp(Mouse.x, Mouse.limitX0, std::max(Mouse.limitX0, Mouse.limitX1));
    Mouse.y = std::clamp(Mouse.y, Mouse.limitY0, std::max(Mouse.limitY0, Mouse.limitY1));
}

void LoadScript() {
    if (Script.loaded) return;
    Script.loaded = true;
    const char *file = std::getenv("TALVERIN_INPUT");
    if (!file || !*file) return;
    Script.name = file;
    std::ifstream in(file);
    if (!in) Fail("Cannot open the input script %s", file);
    std::string line;
    std::deque<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // Lines pushed by a test before the file was read come after it.
    for (std::string &l : Script.lines)
        lines.push_back(l);
    Script.lines.swap(lines);
}

[[noreturn]] void ScriptError(const std::string &line, const char *what) {
    Fail("Input script %s, line %d: %s: \"%s\"", Script.name.empty() ? "(pushed lines)" : Script.name.c_str(),
         Script.lineNumber, what, line.c_str());
}

[[noreturn]] void ScriptUsedUp() {
    if (Script.name.empty()) Fail("The input script is used up while the program waits for input");
    Fail("The input script %s is used up while the program waits for input", Script.name.c_str());
}

bool ParseInt(const std::string &s, int &v) {
    if (s.empty()) return false;
    char *end = nullptr;
    long l = std::strtol(s.c_str(), &end, 10);
    if (*end || l < -1000000 || l > 1000000) return false;
    v = static_cast<int>(l);
    return true;
}

enum LineResult { NEXT_LINE, KEYS_WAITING, NO_KEY };

// Reads one script line and carries it out.  While waiting for a key
// (blocking), poll lines are moot and mouse lines do not stop the reading.
LineResult ReadScriptLine(bool blocking) {
    LoadScript();
    if (Script.lines.empty()) ScriptUsedUp();
    std::string line = Script.lines.front();
    Script.lines.pop_front();
    ++Script.lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return NEXT_LINE;
    std::string body = line.substr(first);
    size_t sp = body.find_first_of(" \t");
    std::string word = body.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : body.substr(sp + 1);

    if (strcasecmp(word.c_str(), "type") == 0) {
        for (unsigned char ch : rest) {
            char one[2] = {static_cast<char>(ch), 0};
            int code = PlatformKeyCodeByName(one, nullptr);
            Script.keys.push_back(static_cast<uint16_t>(code < 0 ? ch : code));
        }
        Script.shift = 0;
        return Script.keys.empty() ? NEXT_LINE : KEYS_WAITING;
    }
    // The other words take blank-separated arguments.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.erase(0, 1);
    if (strcasecmp(word.c_str(), "key") == 0) {
        // Scroll Lock is a lock, not a key: it toggles its bit in the shift
        // state of the keys that follow.
        if (strcasecmp(rest.c_str(), "ScrollLock") == 0) {
            Script.locks ^= PCSHIFT_SCROLL;
            return NEXT_LINE;
        }
        int shift = 0;
        int code = PlatformKeyCodeByName(rest.c_str(), &shift);
        if (code < 0) ScriptError(line, "unknown key");
        Script.keys.push_back(static_cast<uint16_t>(code));
        Script.shift = shift;
        return KEYS_WAITING;
    }
    if (strcasecmp(word.c_str(), "mouse") == 0) {
        std::string a[4];
        size_t n = 0, pos = 0;
        while (pos < rest.size() && n < 4) {
            size_t end = rest.find_first_of(" \t", pos);
            if (end == std::string::npos) end = rest.size();
            if (end > pos) a[n++] = rest.substr(pos, end - pos);
            pos = end + 1;
        }
        int x, y, b;
        if (n != 3 || !ParseInt(a[0], x) || !ParseInt(a[1], y) || !ParseInt(a[2], b) || b < 0 || b > 31)
            ScriptError(line, "expected mouse X Y BUTTONS");
        // Bits 8 and 16 are one notch of the wheel, up and down.
        Mouse.x = x, Mouse.y = y, Mouse.buttons = b & 7;
        if (b & 8) QueueWheel(1);
        if (b & 16) QueueWheel(-1);
        ClampMouse();
        Script.shift = 0;
        if (blocking) return NEXT_LINE;
        Script.mouseUnread = true;
        Script.pollsSinceMouse = 0;
        return NO_KEY;
    }
    if (strcasecmp(word.c_str(), "shot") == 0) {
        if (rest.empty()) ScriptError(line, "expected shot FILE");
        if (!PlatformSaveScreenshot(rest.c_str())) ScriptError(line, PlatformLastErrorText());
        return NEXT_LINE;
    }
    if (strcasecmp(word.c_str(), "poll") == 0) {
        int n;
        if (!ParseInt(rest, n) || n < 0) ScriptError(line, "expected poll N");
        Script.shift = 0;
        if (blocking || n == 0) return NEXT_LINE;
        Script.polls = n - 1;
        return NO_KEY;
    }
    ScriptError(line, "unknown line");
}

bool ScriptKeyWaiting() {
    if (!Script.keys.empty()) return true;
    if (Script.mouseUnread && Script.pollsSinceMouse < MousePollGrace) {
        ++Script.pollsSinceMouse;
        return false;
    }
    Script.mouseUnread = false;
    if (Script.polls > 0) {
        --Script.polls;
        return false;
    }
    for (;;) {
        LineResult r = ReadScriptLine(false);
        if (r == KEYS_WAITING) return true;
        if (r == NO_KEY) return false;
    }
}

uint16_t ScriptGetKey() {
    Script.polls = 0;
    Script.mouseUnread = false;
    while (Script.keys.empty())
        ReadScriptLine(true);
    uint16_t k = Script.keys.front();
    Script.keys.pop_front();
    return k;
}

} // namespace

// ---- Events of the window -------------------------------------------------

void platform::QueueKey(uint16_t code, bool awaitsText) {
    InputArrived = true;
    LastKeyAwaitsText = false;
    if (!code || Keys.size() >= MaxKeys) return;
    Keys.push_back(code);
    LastKeyAwaitsText = awaitsText;
}

void platform::TextTyped(const char *utf8) {
    if (!LastKeyAwaitsText || Keys.empty()) return;
    LastKeyAwaitsText = false;
    unsigned char c = static_cast<unsigned char>(utf8[0]);
    if (c >= 32 && c < 127 && utf8[1] == 0) Keys.back() = static_cast<uint16_t>((Keys.back() & 0xFF00) | c);
}

void platform::MouseMovedTo(int x, int y) {
    InputArrived = true;
    Mouse.x = x, Mouse.y = y;
    ClampMouse();
}

void platform::MouseWheel(int notches) {
    InputArrived = true;
    for (; notches > 0; notches--)
        QueueWheel(1);
    for (; notches < 0; notches++)
        QueueWheel(-1);
}

void platform::MouseInWindow(bool inside) {
    InputArrived = true;
    Mouse.inWindow = inside;
}

void platform::MouseButton(int bit, bool down) {
    InputArrived = true;
    int before = Mouse.buttons;
    if (down)
        Mouse.buttons |= bit;
    else
        Mouse.buttons &= ~bit;
    if (Mouse.buttons == before) return;
    if (Changes.size() < MaxChanges)
        Changes.push_back({Mouse.x, Mouse.y, Mouse.buttons});
    else
        Changes.back() = {Mouse.x, Mouse.y, Mouse.buttons};
    ChangesWaiting = static_cast<int>(Changes.size());
}

void platform::InputDisplayOpened(int width, int height) {
    Mouse.limitX0 = 0, Mouse.limitY0 = 0, Mouse.limitX1 = width - 1, Mouse.limitY1 = height - 1;
    if (!Mouse.placed) {
        Mouse.x = width / 2, Mouse.y = height / 2;
        Mouse.placed = true;
    }
    ClampMouse();
    if (!PlatformHeadless()) SdlShowCursor(Mouse.hideCount == 0);
}

void platform::PumpAndPresent() {
    if (PlatformHeadless()) return;
    SdlPumpEvents();
    SdlPresent();
}

void PlatformPresent() { platform::PumpAndPresent(); }

// ---- Keyboard ---------------------------------------------------------------

bool PlatformKeyWaiting() {
    if (PlatformHeadless()) return ScriptKeyWaiting();
    platform::SdlPumpEvents();
    bool changed = platform::SdlPresent();
    if (!Keys.empty()) return true;
    if (!changed && !InputArrived) {
        // Nothing to do: let the machine rest until an event or the next tick.
        platform::SdlWait(IdleWaitMs);
        platform::SdlPumpEvents();
    }
    InputArrived = false;
    return !Keys.empty();
}

uint16_t PlatformGetKey() {
    if (PlatformHeadless()) return ScriptGetKey();
    if (!platform::SdlWindowExists()) return static_cast<uint16_t>(PlatformConsoleGetKey() & 0xFF);
    for (;;) {
        platform::SdlPumpEvents();
        platform::SdlPresent();
        if (!Keys.empty()) break;
        platform::SdlWait(50);
    }
    InputArrived = false;
    uint16_t k = Keys.front();
    Keys.pop_front();
    return k;
}

int PlatformShiftState() {
    if (PlatformHeadless()) return Script.shift | Script.locks;
    platform::SdlPumpEvents();
    return platform::SdlShiftState();
}

void PlatformDiscardTypedKeys() {
    if (PlatformHeadless()) return;
    platform::SdlPumpEvents();
    Keys.clear();
    LastKeyAwaitsText = false;
}

// ---- Mouse ------------------------------------------------------------------

bool PlatformResetMouse() {
    if (Mouse.presentSetting < 0) {
        const char *e = std::getenv("TALVERIN_MOUSE");
        Mouse.presentSetting = !(e && strcasecmp(e, "none") == 0);
    }
    if (!Mouse.presentSetting) return false;
    Changes.clear(); // the reset forgets the clicks counted so far
    ChangesWaiting = 0;
    Mouse.hideCount = -1;
    Mouse.limitX0 = 0, Mouse.limitY0 = 0;
    Mouse.limitX1 = std::max(0, PlatformScreenWidth() - 1),
    Mouse.limitY1 = std::max(0, PlatformScreenHeight() - 1);
    Mouse.x = PlatformScreenWidth() / 2, Mouse.y = PlatformScreenHeight() / 2;
    if (!PlatformHeadless()) {
        platform::SdlShowCursor(false);
        platform::SdlWarpMouse(Mouse.x, Mouse.y);
    }
    return true;
}

void PlatformShowMouse() {
    if (Mouse.hideCount < 0) ++Mouse.hideCount;
    if (!PlatformHeadless()) platform::SdlShowCursor(Mouse.hideCount == 0);
}

void PlatformHideMouse() {
    --Mouse.hideCount;
    if (!PlatformHeadless()) platform::SdlShowCursor(false);
}

bool PlatformMouseVisible() {
    return Mouse.hideCount == 0;
}

void PlatformGetMouse(int *x, int *y, int *buttons) {
    if (!PlatformHeadless()) platform::PumpAndPresent();
    Script.mouseUnread = false;
    // A read that asks for the buttons takes the oldest change not yet read.
    if (buttons && !Changes.empty()) {
        ButtonChange c = Changes.front();
        Changes.pop_front();
        ChangesWaiting = static_cast<int>(Changes.size());
        if (x) *x = c.x;
        if (y) *y = c.y;
        *buttons = c.buttons;
        return;
    }
    if (x) *x = Mouse.x;
    if (y) *y = Mouse.y;
    if (buttons) *buttons = Mouse.buttons;
}

int PlatformTakeWheel() {
    if (!PlatformHeadless()) platform::PumpAndPresent();
    if (Mouse.wheel.empty()) return 0;
    int notch = Mouse.wheel.front();
    Mouse.wheel.pop_front();
    return notch;
}

void PlatformSetMouse(int x, int y) {
    Mouse.x = x, Mouse.y = y;
    ClampMouse();
    if (!PlatformHeadless()) {
        platform::SdlWarpMouse(Mouse.x, Mouse.y);
        Mouse.inWindow = true; // the warp brings it into the window
    }
}

bool PlatformPointerInWindow() {
    if (!PlatformHeadless()) platform::PumpAndPresent();
    return Mouse.inWindow;
}

void PlatformSetMouseLimits(int x0, int y0, int x1, int y1) {
    Mouse.limitX0 = std::min(x0, x1), Mouse.limitX1 = std::max(x0, x1);
    Mouse.limitY0 = std::min(y0, y1), Mouse.limitY1 = std::max(y0, y1);
    ClampMouse();
}

// ---- Test hooks -------------------------------------------------------------

void PlatformSetInputFailure(void (*handler)(const char *message)) {
    InputFailure = handler;
}

void PlatformPushInputLine(const char *line) {
    Script.lines.push_back(line ? line : "");
}

void PlatformResetInput() {
    Script = {}; // TALVERIN_INPUT is read again at the next input
    Keys.clear();
    LastKeyAwaitsText = false;
    Mouse = {};
    Changes.clear();
    ChangesWaiting = 0;
    if (PlatformDisplayIsOpen()) platform::InputDisplayOpened(PlatformScreenWidth(), PlatformScreenHeight());
}

void PlatformSetMousePresent(bool present) {
    Mouse.presentSetting = present;
}

void PlatformTestPointerInWindow(bool inside) {
    Mouse.inWindow = inside;
}

int PlatformTestButtonChangesWaiting() {
    return ChangesWaiting.load();
}
