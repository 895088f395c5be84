// PC key codes and shift-state bits, as the keyboard services deliver them,
// and the rules for reading a key.
//
// A key is a 16-bit code: the keyboard scan code in the high byte and the
// character in the low byte (0 for keys without one), e.g. Enter 1C0Dh,
// Up 4800h, Alt+F 2100h, Shift+Tab 0F00h.  A key with a character is known
// by its character (so that Enter on the keypad is Enter too), a key
// without one by its scan code (IsScanCodeKey).
#pragma once

// Characters of keys.
#define PCCHAR_BACKSPACE 8
#define PCCHAR_TAB 9
#define PCCHAR_ENTER 13
#define PCCHAR_ESC 27
// Ctrl with a letter gives the letter's place in the alphabet.
#define PCCHAR_CTRL_Y 25
#define PCCHAR_CTRL_Z 26

// Whole key codes.
#define PCKEY_BACKSPACE 0x0E08
#define PCKEY_TAB 0x0F09
#define PCKEY_ENTER 0x1C0D
#define PCKEY_ESC 0x011B
#define PCKEY_SPACE 0x3920
#define PCKEY_SHIFT_TAB 0x0F00
#define PCKEY_HOME 0x4700
#define PCKEY_UP 0x4800
#define PCKEY_PGUP 0x4900
#define PCKEY_LEFT 0x4B00
#define PCKEY_RIGHT 0x4D00
#define PCKEY_END 0x4F00
#define PCKEY_DOWN 0x5000
#define PCKEY_PGDN 0x5100
#define PCKEY_INS 0x5200
#define PCKEY_DEL 0x5300
#define PCKEY_F1 0x3B00
#define PCKEY_F2 0x3C00
#define PCKEY_F3 0x3D00
#define PCKEY_F4 0x3E00
#define PCKEY_F5 0x3F00
#define PCKEY_F6 0x4000
#define PCKEY_F7 0x4100
#define PCKEY_F8 0x4200
#define PCKEY_F9 0x4300
#define PCKEY_F10 0x4400
#define PCKEY_F11 0x8500
#define PCKEY_F12 0x8600
#define PCKEY_SHIFT_F4 0x5700
// Alt with a letter: the letter's scan code and no character.
#define PCKEY_ALT_F 0x2100
#define PCKEY_ALT_E 0x1200
#define PCKEY_ALT_S 0x1F00
#define PCKEY_ALT_M 0x3200
#define PCKEY_ALT_I 0x1700
#define PCKEY_ALT_O 0x1800
#define PCKEY_ALT_C 0x2E00
#define PCKEY_ALT_H 0x2300

// Shift-state bits.
#define PCSHIFT_RIGHT 0x01
#define PCSHIFT_LEFT 0x02
#define PCSHIFT_SHIFT 0x03 // either Shift key
#define PCSHIFT_CTRL 0x04
#define PCSHIFT_ALT 0x08
#define PCSHIFT_SCROLL 0x10 // Scroll Lock on
#define PCSHIFT_NUM 0x20
#define PCSHIFT_CAPS 0x40

// The character of a key (0 for most keys without one).
inline int KeyChar(int key) {
    return key & 0xFF;
}

// Whether key is the key without a character whose code is given (one of
// the PCKEY_ codes with a low byte of 0).  Only the scan code counts: the
// grey cursor keys of an enhanced keyboard carry E0h instead of 0.
inline bool IsScanCodeKey(int key, int code) {
    return (key & 0xFF00) == code && (KeyChar(key) == 0 || KeyChar(key) == 0xE0);
}

// The upper-cased character of a key when it is printable, else 0.
inline int KeyCharUpper(int key) {
    int c = KeyChar(key);
    if (key < 0 || c < 32 || c > 126) return 0;
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}
