// The one table from keys to PC key codes (US layout, as the BIOS gives
// them), used both for the window's key events and for the key names of
// input scripts.
#include <SDL.h>
#include <strings.h>

#include <cstring>

#include "platform/input.h"
#include "platform/internal.h"

namespace {

enum : uint8_t {
    CAPS = 1, // Caps Lock swaps the plain and shifted codes (letters)
    PAD = 2,  // keypad: Num Lock swaps the plain and shifted codes
};

struct PcKey {
    SDL_Scancode sdl;
    const char *name;                 // script name of keys without a character
    uint16_t plain, shift, ctrl, alt; // 0: the combination gives no key
    uint8_t flags;
};

#define LETTER(sdl, scan, ch)                                                                                \
    {                                                                                                        \
        SDL_SCANCODE_##sdl, nullptr, (scan) << 8 | (ch), (scan) << 8 | ((ch)-32), (scan) << 8 | ((ch)-96),   \
            (scan) << 8, CAPS                                                                                \
    }
#define FKEY(n, plain, shift, ctrl, alt)                                                                     \
    { SDL_SCANCODE_F##n, "F" #n, plain, shift, ctrl, alt, 0 }

const PcKey Keys[] = {
    {SDL_SCANCODE_ESCAPE, "Esc", 0x011B, 0x011B, 0x011B, 0x0100, 0},
    {SDL_SCANCODE_1, nullptr, 0x0231, 0x0221, 0, 0x7800, 0},
    {SDL_SCANCODE_2, nullptr, 0x0332, 0x0340, 0x0300, 0x7900, 0},
    {SDL_SCANCODE_3, nullptr, 0x0433, 0x0423, 0, 0x7A00, 0},
    {SDL_SCANCODE_4, nullptr, 0x0534, 0x0524, 0, 0x7B00, 0},
    {SDL_SCANCODE_5, nullptr, 0x0635, 0x0625, 0, 0x7C00, 0},
    {SDL_SCANCODE_6, nullptr, 0x0736, 0x075E, 0x071E, 0x7D00, 0},
    {SDL_SCANCODE_7, nullptr, 0x0837, 0x0826, 0, 0x7E00, 0},
    {SDL_SCANCODE_8, nullptr, 0x0938, 0x092A, 0, 0x7F00, 0},
    {SDL_SCANCODE_9, nullptr, 0x0A39, 0x0A28, 0, 0x8000, 0},
    {SDL_SCANCODE_0, nullptr, 0x0B30, 0x0B29, 0, 0x8100, 0},
    {SDL_SCANCODE_MINUS, nullptr, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, 0},
    {SDL_SCANCODE_EQUALS, nullptr, 0x0D3D, 0x0D2B, 0, 0x8300, 0},
    {SDL_SCANCODE_BACKSPACE, "Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00, 0},
    {SDL_SCANCODE_TAB, "Tab", 0x0F09, 0x0F00, 0x9400, 0xA500, 0},
    LETTER(Q, 0x10, 'q'),
    LETTER(W, 0x11, 'w'),
    LETTER(E, 0x12, 'e'),
    LETTER(R, 0x13, 'r'),
    LETTER(T, 0x14, 't'),
    LETTER(Y, 0x15, 'y'),
    LETTER(U, 0x16, 'u'),
    LETTER(I, 0x17, 'i'),
    LETTER(O, 0x18, 'o'),
    LETTER(P, 0x19, 'p'),
    {SDL_SCANCODE_LEFTBRACKET, nullptr, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00, 0},
    {SDL_SCANCODE_RIGHTBRACKET, nullptr, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00, 0},
    {SDL_SCANCODE_RETURN, "Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, 0},
    LETTER(A, 0x1E, 'a'),
    LETTER(S, 0x1F, 's'),
    LETTER(D, 0x20, 'd'),
    LETTER(F, 0x21, 'f'),
    LETTER(G, 0x22, 'g'),
    LETTER(H, 0x23, 'h'),
    LETTER(J, 0x24, 'j'),
    LETTER(K, 0x25, 'k'),
    LETTER(L, 0x26, 'l'),
    {SDL_SCANCODE_SEMICOLON, nullptr, 0x273B, 0x273A, 0, 0x2700, 0},
    {SDL_SCANCODE_APOSTROPHE, nullptr, 0x2827, 0x2822, 0, 0x2800, 0},
    {SDL_SCANCODE_GRAVE, nullptr, 0x2960, 0x297E, 0, 0x2900, 0},
    {SDL_SCANCODE_BACKSLASH, nullptr, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00, 0},
    LETTER(Z, 0x2C, 'z'),
    LETTER(X, 0x2D, 'x'),
    LETTER(C, 0x2E, 'c'),
    LETTER(V, 0x2F, 'v'),
    LETTER(B, 0x30, 'b'),
    LETTER(N, 0x31, 'n'),
    LETTER(M, 0x32, 'm'),
    {SDL_SCANCODE_COMMA, nullptr, 0x332C, 0x333C, 0, 0x3300, 0},
    {SDL_SCANCODE_PERIOD, nullptr, 0x342E, 0x343E, 0, 0x3400, 0},
    {SDL_SCANCODE_SLASH, nullptr, 0x352F, 0x353F, 0, 0x3500, 0},
    {SDL_SCANCODE_SPACE, "Space", 0x3920, 0x3920, 0x3920, 0x3920, 0},
    FKEY(1, 0x3B00, 0x5400, 0x5E00, 0x6800),
    FKEY(2, 0x3C00, 0x5500, 0x5F00, 0x6900),
    FKEY(3, 0x3D00, 0x5600, 0x6000, 0x6A00),
    FKEY(4, 0x3E00, 0x5700, 0x6100, 0x6B00),
    FKEY(5, 0x3F00, 0x5800, 0x6200, 0x6C00),
    FKEY(6, 0x4000, 0x5900, 0x6300, 0x6D00),
    FKEY(7, 0x4100, 0x5A00, 0x6400, 0x6E00),
    FKEY(8, 0x4200, 0x5B00, 0x6500, 0x6F00),
    FKEY(9, 0x4300, 0x5C00, 0x6600, 0x7000),
    FKEY(10, 0x4400, 0x5D00, 0x6700, 0x7100),
    FKEY(11, 0x8500, 0x8700, 0x8900, 0x8B00),
    FKEY(12, 0x8600, 0x8800, 0x8A00, 0x8C00),
    {SDL_SCANCODE_HOME, "Home", 0x4700, 0x4700, 0x7700, 0x9700, 0},
    {SDL_SCANCODE_UP, "Up", 0x4800, 0x4800, 0x8D00, 0x9800, 0},
    {SDL_SCANCODE_PAGEUP, "PgUp", 0x4900, 0x4900, 0x8400, 0x9900, 0},
    {SDL_SCANCODE_LEFT, "Left", 0x4B00, 0x4B00, 0x7300, 0x9B00, 0},
    {SDL_SCANCODE_RIGHT, "Right", 0x4D00, 0x4D00, 0x7400, 0x9D00, 0},
    {SDL_SCANCODE_END, "End", 0x4F00, 0x4F00, 0x7500, 0x9F00, 0},
    {SDL_SCANCODE_DOWN, "Down", 0x5000, 0x5000, 0x9100, 0xA000, 0},
    {SDL_SCANCODE_PAGEDOWN, "PgDn", 0x5100, 0x5100, 0x7600, 0xA100, 0},
    {SDL_SCANCODE_INSERT, "Ins", 0x5200, 0x5200, 0x9200, 0xA200, 0},
    {SDL_SCANCODE_DELETE, "Del", 0x5300, 0x5300, 0x9300, 0xA300, 0},
    // The keypad: navigation keys, or digits with Num Lock.
    {SDL_SCANCODE_KP_7, nullptr, 0x4700, 0x4737, 0x7700, 0, PAD},
    {SDL_SCANCODE_KP_8, nullptr, 0x4800, 0x4838, 0x8D00, 0, PAD},
    {SDL_SCANCODE_KP_9, nullptr, 0x4900, 0x4939, 0x8400, 0, PAD},
    {SDL_SCANCODE_KP_4, nullptr, 0x4B00, 0x4B34, 0x7300, 0, PAD},
    {SDL_SCANCODE_KP_5, nullptr, 0, 0x4C35, 0x8F00, 0, PAD},
    {SDL_SCANCODE_KP_6, nullptr, 0x4D00, 0x4D36, 0x7400, 0, PAD},
    {SDL_SCANCODE_KP_1, nullptr, 0x4F00, 0x4F31, 0x7500, 0, PAD},
    {SDL_SCANCODE_KP_2, nullptr, 0x5000, 0x5032, 0x9100, 0, PAD},
    {SDL_SCANCODE_KP_3, nullptr, 0x5100, 0x5133, 0x7600, 0, PAD},
    {SDL_SCANCODE_KP_0, nullptr, 0x5200, 0x5230, 0x9200, 0, PAD},
    {SDL_SCANCODE_KP_PERIOD, nullptr, 0x5300, 0x532E, 0x9300, 0, PAD},
    {SDL_SCANCODE_KP_MINUS, nullptr, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00, 0},
    {SDL_SCANCODE_KP_PLUS, nullptr, 0x4E2B, 0x4E2B, 0x9000, 0x4E00, 0},
    {SDL_SCANCODE_KP_MULTIPLY, nullptr, 0x372A, 0x372A, 0x9600, 0x3700, 0},
    {SDL_SCANCODE_KP_DIVIDE, nullptr, 0x352F, 0x352F, 0x9500, 0xA400, 0},
    {SDL_SCANCODE_KP_ENTER, nullptr, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600, 0},
};

#undef LETTER
#undef FKEY

bool StartsWithNoCase(const char *s, const char *prefix) {
    return strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

} // namespace

int platform::TranslateSdlKey(int scancode, int sdlmods, bool *printable) {
    *printable = false;
    for (const PcKey &k : Keys) {
        if (k.sdl != scancode) continue;
        if (sdlmods & KMOD_ALT) return k.alt;
        if (sdlmods & KMOD_CTRL) return k.ctrl;
        bool shifted = (sdlmods & KMOD_SHIFT) != 0;
        if ((k.flags & CAPS) && (sdlmods & KMOD_CAPS)) shifted = !shifted;
        if ((k.flags & PAD) && (sdlmods & KMOD_NUM)) shifted = !shifted;
        int code = shifted ? k.shift : k.plain;
        int ch = code & 0xFF;
        *printable = ch >= 32 && ch < 127 && !(k.flags & PAD);
        return code;
    }
    return 0;
}

int PlatformKeyCodeByName(const char *name, int *shift) {
    int bits = 0;
    bool alt = false, ctrl = false, shifted = false;
    const char *s = name ? name : "";
    // Prefixes, as long as something follows them ("Shift++" is Shift and "+").
    for (;;) {
        if (StartsWithNoCase(s, "Shift+") && s[6]) {
            shifted = true, bits |= PCSHIFT_LEFT, s += 6;
        } else if (StartsWithNoCase(s, "Alt+") && s[4]) {
            alt = true, bits |= PCSHIFT_ALT, s += 4;
        } else if (StartsWithNoCase(s, "Ctrl+") && s[5]) {
            ctrl = true, bits |= PCSHIFT_CTRL, s += 5;
        } else {
            break;
        }
    }
    if (shift) *shift = bits;
    if (!*s) return -1;
    const PcKey *key = nullptr;
    int ch = -1;
    if (!s[1]) {
        ch = static_cast<unsigned char>(*s);
        for (const PcKey &k : Keys)
            if (!(k.flags & PAD) && ((k.plain & 0xFF) == ch || (k.shift & 0xFF) == ch) && (k.plain & 0xFF)) {
                key = &k;
                break;
            }
        if (!key) return alt || ctrl ? -1 : ch; // a character without a key of its own
    } else {
        for (const PcKey &k : Keys)
            if (k.name && strcasecmp(k.name, s) == 0) key = &k;
        if (!key) return -1;
    }
    int code;
    if (alt)
        code = key->alt;
    else if (ctrl)
        code = key->ctrl;
    else if (ch >= 0)
        code = (key->plain & 0xFF00) | ch; // the character as written
    else
        code = shifted ? key->shift : key->plain;
    return code ? code : -1;
}
