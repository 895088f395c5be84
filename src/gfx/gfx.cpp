// Graphics modes, palette, colours and screen drawing.
#include "gfx/gfx.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "memory/memory.h"
#include "mouse/mouse.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

int16_t GfxMode = 0;
Bool GfxPictureMode = 0;
int ScrMaxX = 0, ScrMaxY = 0, ScrCenterX = 0, ScrCenterY = 0;

namespace {

// InitGfx: the driver and mode of the first successful open, reused later.
int firsttime = 1;
int gdriver = 0, gmode = 0;
// SwitchToVGA256: -1 not registered yet, PLATFORM_VGA_DRIVER after it
// failed once, otherwise the picture driver's number.
int picdriver = -1;
// DrawScreenText: where a negative coordinate continues.
int lastX = 0, lastY = 0;

const int DoomColours[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};

void ComputeScreenGlobals() {
    ScrMaxX = PlatformScreenWidth() - 1;
    ScrMaxY = PlatformScreenHeight() - 1;
    ScrCenterX = ScrMaxX / 2;
    ScrCenterY = ScrMaxY / 2;
}

void OpenVGA16OrDie() {
    int err = PlatformOpenDisplay(PLATFORM_VGA_DRIVER, 2);
    if (err != 0) ProgError("graphics error: %s", PlatformDisplayErrorText(err));
}

} // namespace

void InitGfx() {
    std::printf("Switching to graphics mode...\n");
    std::fflush(stdout);
    int err;
    if (firsttime) {
        err = -1;
        if (VideoMode > 0) {
            gdriver = PlatformRegisterDriver(BGIDriver);
            gmode = VideoMode;
            err = gdriver < 0 ? gdriver : PlatformOpenDisplay(gdriver, gmode);
        }
        if (err != 0) {
            gdriver = PLATFORM_VGA_DRIVER;
            gmode = 2;
            err = PlatformOpenDisplay(gdriver, gmode);
        }
    } else {
        err = PlatformOpenDisplay(gdriver, gmode);
    }
    if (err != 0) ProgError("graphics error: %s", PlatformDisplayErrorText(err));
    GfxPictureMode = 0;
    if (gdriver == PLATFORM_VGA_DRIVER) {
        GfxMode = 2;
    } else {
        GfxMode = static_cast<int16_t>(-gmode);
        SetDoomPalette(0);
    }
    PlatformSetLineThickness(1);
    PlatformSetBackground(TranslateToDoomColor(BLACK));
    firsttime = 0;
    ComputeScreenGlobals();
}

void TermGfx() {
    if (GfxMode) {
        PlatformCloseDisplay();
        GfxMode = 0;
    }
    GfxPictureMode = 0;
}

int SwitchToVGA256() {
    if (GfxMode <= 0 || picdriver == PLATFORM_VGA_DRIVER) return 0;
    if (picdriver == -1) picdriver = PlatformRegisterDriver("VGA256");
    HidePointer();
    PlatformCloseDisplay();
    int err = picdriver < 0 ? picdriver : PlatformOpenDisplay(picdriver, 0);
    if (err == 0) {
        ShowPointer();
        GfxMode = -1;
        GfxPictureMode = 1;
        SetDoomPalette(0);
        ComputeScreenGlobals();
        return 1;
    }
    // Never tried again; the editing mode comes back instead.
    picdriver = PLATFORM_VGA_DRIVER;
    OpenVGA16OrDie();
    ShowPointer();
    GfxMode = 2;
    ComputeScreenGlobals();
    return 1;
}

int SwitchToVGA16() {
    // The picture mode has its own flag: a 640 x 400 editing mode also has
    // GfxMode -1 and must be left as it is.
    if (!GfxPictureMode) return 0;
    HidePointer();
    PlatformCloseDisplay();
    OpenVGA16OrDie();
    ShowPointer();
    GfxMode = 2;
    GfxPictureMode = 0;
    ComputeScreenGlobals();
    return 1;
}

void ResetMouseLimits() {
    SetMouseLimits(0, 0, ScrMaxX, ScrMaxY);
}

void GfxResetForTests() {
    TermGfx();
    firsttime = 1;
    gdriver = gmode = 0;
    picdriver = -1;
    lastX = lastY = 0;
}

int TranslateToDoomColor(int color) {
    if (GfxMode >= 0 || color < 0 || color > 15) return color;
    return DoomColours[color];
}

void SetColor(int color) {
    PlatformSetColour(GfxMode < 0 ? TranslateToDoomColor(color) : color);
}

void SetDoomPalette(int playpalnum) {
    if (playpalnum < 0 || playpalnum > 13) return;
    MDirPtr dir = FindMasterDir(MasterDir, "PLAYPAL");
    if (!dir) return;
    CheckEntryInFile(dir->wadfile, dir->dir.start, dir->dir.size);
    uint8_t *dpal = static_cast<uint8_t *>(GetFarMemory(768));
    // Palette n is the n-th block of 768 bytes; whatever of it the entry
    // does not hold is black.
    std::memset(dpal, 0, 768);
    int32_t offset = 768 * playpalnum;
    int32_t avail = dir->dir.size - offset;
    if (avail > 768) avail = 768;
    if (avail > 0) {
        BasicWadSeek(dir->wadfile, dir->dir.start + offset);
        BasicWadRead(dir->wadfile, dpal, avail);
    }
    for (int n = 0; n < 768; ++n)
        dpal[n] = static_cast<uint8_t>(dpal[n] / 4);
    PlatformSetPalette(dpal);
    FreeFarMemory(dpal);
}

void ClearScreen() {
    PlatformClearScreen();
}

void DrawScreenLine(int Xstart, int Ystart, int Xend, int Yend) {
    PlatformLine(Xstart, Ystart, Xend, Yend);
}

void DrawScreenBox(int Xstart, int Ystart, int Xend, int Yend) {
    PlatformBar(Xstart, Ystart, Xend, Yend, PlatformGetColour());
}

void DrawScreenCircle(int x, int y, int r) {
    PlatformCircle(x, y, r);
}

namespace {

// Fills of the inside of a frame: an empty range (a frame one or two pixels
// wide) fills nothing.
void FillRange(int x0, int y0, int x1, int y1, int colour) {
    if (x0 <= x1 && y0 <= y1) PlatformBar(x0, y0, x1, y1, colour);
}

// The raised and the sunken box differ only in their colours.
void DrawBox3D(int Xstart, int Ystart, int Xend, int Yend, int fill, int lowerRight, int upperLeft,
               int endColour) {
    FillRange(Xstart + 1, Ystart + 1, Xend - 1, Yend - 1, TranslateToDoomColor(fill));
    SetColor(lowerRight);
    DrawScreenLine(Xstart, Yend, Xend, Yend);
    DrawScreenLine(Xend, Ystart, Xend, Yend);
    if (Xend - Xstart > 20 && Yend - Ystart > 20) {
        DrawScreenLine(Xstart + 1, Yend - 1, Xend - 1, Yend - 1);
        DrawScreenLine(Xend - 1, Ystart + 1, Xend - 1, Yend - 1);
        SetColor(upperLeft);
        DrawScreenLine(Xstart + 1, Ystart + 1, Xstart + 1, Yend - 1);
        DrawScreenLine(Xstart + 1, Ystart + 1, Xend - 1, Ystart + 1);
    }
    SetColor(upperLeft);
    DrawScreenLine(Xstart, Ystart, Xend, Ystart);
    DrawScreenLine(Xstart, Ystart, Xstart, Yend);
    SetColor(endColour);
}

} // namespace

void DrawScreenBox3D(int Xstart, int Ystart, int Xend, int Yend) {
    DrawBox3D(Xstart, Ystart, Xend, Yend, LIGHTGRAY, DARKGRAY, WHITE, BLACK);
}

void DrawScreenBoxHollow(int Xstart, int Ystart, int Xend, int Yend) {
    DrawBox3D(Xstart, Ystart, Xend, Yend, BLACK, WHITE, DARKGRAY, WHITE);
}

void DrawScreenMeter(int Xstart, int Ystart, int Xend, int Yend, float value) {
    // A fraction that is not a number (a count divided by a zero total)
    // shows the meter full.
    if (std::isnan(value)) value = 1.0f;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    // The product is exact in double precision (as on the coprocessor); in
    // single precision 10 x 0.7f would round up to 7 and move the split.
    int split = Xstart + 1 + static_cast<int>(static_cast<double>(Xend - Xstart - 2) * value);
    FillRange(split, Ystart + 1, Xend - 1, Yend - 1, TranslateToDoomColor(BLACK));
    FillRange(Xstart + 1, Ystart + 1, split, Yend - 1, TranslateToDoomColor(LIGHTGREEN));
}

void DrawScreenText(int Xstart, int Ystart, const char *msg, ...) {
    char temp[120];
    if (Xstart < 0) Xstart = lastX;
    if (Ystart < 0) Ystart = lastY;
    va_list args;
    va_start(args, msg);
    std::vsnprintf(temp, sizeof temp, msg, args);
    va_end(args);
    PlatformText(Xstart, Ystart, temp);
    lastX = Xstart;
    lastY = Ystart + 10;
}
