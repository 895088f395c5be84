// Display drivers and modes, palette, screenshots.
#include "platform/display.h"

#include <png.h>
#include <strings.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace platform {
// Width, height and colours are 0 while the display is closed. The argb table is left alone by a
// close and refilled by the next successful open.
Framebuffer fb;
}

using platform::fb;

namespace {

// The PC's sixteen standard colours.
const uint8_t StandardColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct ModeInfo {
    int width, height, colours;
};

// "VESA" modes: 256 colours in growing sizes (mode 0 is not offered; the
// program asks for modes from 1 up).
const ModeInfo VesaModes[] = {
    {0, 0, 0},         {640, 400, 256},   {640, 480, 256},   {800, 600, 256},   {1024, 768, 256},
    {1280, 1024, 256}, {1600, 1200, 256}, {1920, 1080, 256}, {2560, 1440, 256},
};
// Counts the unused entry 0 as well, so it is 9 and the valid modes are 1 to 8.
const int NumVesaModes = sizeof VesaModes / sizeof VesaModes[0];

struct Driver {
    std::string name;
    int number;
};
// Entries are only appended, never removed, so a driver's number is FirstDriverNumber plus its
// index: 10 to 19 with ten slots. The built-in VGA driver keeps its fixed number 9 and takes no
// slot.
std::vector<Driver> Drivers;
const int MaxDrivers = 10;
const int FirstDriverNumber = 10;

std::string DriverLog;
std::string FailingDriver;
// Set by Fail together with LastErrorCode and not cleared by a later success, so it is meaningful
// only after a call has reported failure.
std::string LastError;
int LastErrorCode = 0;
int HeadlessChoice = -1; // -1: not decided yet

// Packs a colour with full alpha in the top byte: {0xAA, 0x55, 0x00} becomes 0xFFAA5500.
uint32_t Argb(const uint8_t rgb[3]) {
    return 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

int Fail(int code, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Records the message and code for the two error-text functions, and returns the code so that a
// caller can fail in one return statement. Text beyond 255 characters is cut off.
int Fail(int code, const char *fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    LastError = buf;
    LastErrorCode = code;
    return code;
}

const Driver *FindDriver(int number) {
    for (const Driver &d : Drivers)
        if (d.number == number) return &d;
    return nullptr;
}

// Any name other than VGA and VGA256 is looked up in the VESA table, so the caller must have
// rejected unknown drivers first. On false, info is left unset.
bool ModeOf(const std::string &driver, int mode, ModeInfo &info) {
    if (strcasecmp(driver.c_str(), "VGA") == 0) {
        if (mode != 2) return false;
        info = {640, 480, 16};
        return true;
    }
    if (strcasecmp(driver.c_str(), "VGA256") == 0) {
        if (mode != 0) return false;
        info = {320, 200, 256};
        return true;
    }
    if (mode < 1 || mode >= NumVesaModes) return false;
    info = VesaModes[mode];
    return true;
}

void DefaultPalette() {
    for (int i = 0; i < 256; ++i) {
        if (i < 16) {
            fb.argb[i] = Argb(StandardColours[i]);
        } else {
            // Spreads the 240 entries after the standard colours over a grey ramp: 16 gives 0, 136
            // gives 120 * 255 / 239 = 128, and 255 gives 255.
            uint8_t g = static_cast<uint8_t>((i - 16) * 255 / 239);
            uint8_t rgb[3] = {g, g, g};
            fb.argb[i] = Argb(rgb);
        }
    }
    fb.paletteChanged = true;
}

} // namespace

bool PlatformHeadless() {
    // The environment is read once, on the first call without an earlier PlatformSelectHeadless;
    // after that the cached choice stands. An unset variable means a window.
    if (HeadlessChoice < 0) {
        const char *e = std::getenv("TALVERIN_DISPLAY");
        HeadlessChoice = e && strcasecmp(e, "headless") == 0;
    }
    return HeadlessChoice != 0;
}

// Choose before opening: PlatformCloseDisplay consults the same choice to decide whether there is
// a window to close.
void PlatformSelectHeadless(bool headless) {
    HeadlessChoice = headless;
}

int PlatformRegisterDriver(const char *name) {
    std::string n = name ? name : "";
    int number;
    if (strcasecmp(n.c_str(), "VGA") == 0) {
        number = PLATFORM_VGA_DRIVER;
    } else {
        number = -1;
        // Registering a name again, in any letter case, returns the number it already has, even
        // when the table is full.
        for (const Driver &d : Drivers)
            if (strcasecmp(d.name.c_str(), n.c_str()) == 0) number = d.number;
        if (number < 0) {
            if (static_cast<int>(Drivers.size()) >= MaxDrivers) {
                DriverLog += "register " + n + "=full;";
                return Fail(-11, "too many display drivers registered");
            }
            number = FirstDriverNumber + static_cast<int>(Drivers.size());
            Drivers.push_back({n, number});
        }
    }
    DriverLog += "register " + n + "=" + std::to_string(number) + ";";
    return number;
}

// The driver, name, mode and simulated-failure checks all come before the old display is closed,
// so failing one of them leaves the current screen open. A window that cannot be opened is found
// out later and leaves no display open.
int PlatformOpenDisplay(int driver, int mode) {
    DriverLog += "open " + std::to_string(driver) + " " + std::to_string(mode) + ";";
    std::string name;
    if (driver == PLATFORM_VGA_DRIVER) {
        name = "VGA";
    } else if (const Driver *d = FindDriver(driver)) {
        name = d->name;
    } else {
        return Fail(-4, "display driver number %d is not registered", driver);
    }
    // Registration accepts any name, so unknown ones are caught here, before ModeOf would take
    // them for VESA.
    if (strcasecmp(name.c_str(), "VGA") != 0 && strcasecmp(name.c_str(), "VESA") != 0 &&
        strcasecmp(name.c_str(), "VGA256") != 0)
        return Fail(-3, "display driver \"%s\" not found", name.c_str());
    ModeInfo info;
    if (!ModeOf(name, mode, info))
        return Fail(-10, "invalid mode %d for display driver %s", mode, name.c_str());
    if (!FailingDriver.empty() && strcasecmp(FailingDriver.c_str(), name.c_str()) == 0)
        return Fail(-2, "display driver %s does not start", name.c_str());

    // Reopening logs the close after the new open: "open 10 2;close;".
    PlatformCloseDisplay();
    if (!PlatformHeadless()) {
        std::string error;
        if (!platform::SdlOpen(info.width, info.height, error))
            return Fail(-2, "cannot open a window: %s", error.c_str());
    }
    fb.open = true;
    fb.width = info.width;
    fb.height = info.height;
    fb.colours = info.colours;
    fb.pixels.assign(static_cast<size_t>(info.width) * info.height, 0);
    DefaultPalette();
    fb.dirty = false;
    // The corners are inclusive, hence the -1. The whole screen is marked so that the blank
    // picture replaces whatever was shown before.
    platform::MarkDirty(0, 0, info.width - 1, info.height - 1);
    platform::ResetDrawState();
    platform::InputDisplayOpened(info.width, info.height);
    return 0;
}

const char *PlatformDisplayErrorText(int code) {
    // The detailed message is used only if the code is that of the latest failure; other codes get
    // a general text. The detailed pointer holds only until the next Fail.
    if (code == LastErrorCode && !LastError.empty()) return LastError.c_str();
    switch (code) {
    case 0:
        return "no error";
    case -2:
        return "display cannot be opened";
    case -3:
        return "display driver not found";
    case -4:
        return "display driver not registered";
    case -10:
        return "invalid mode for the display driver";
    case -11:
        return "too many display drivers registered";
    default:
        return "display error";
    }
}

void PlatformCloseDisplay() {
    if (!fb.open) return;
    DriverLog += "close;";
    if (!PlatformHeadless()) platform::SdlClose();
    fb.open = false;
    fb.width = fb.height = fb.colours = 0;
    fb.pixels.clear();
    // clear alone would keep the buffer's capacity.
    fb.pixels.shrink_to_fit();
    fb.dirty = false;
}

bool PlatformDisplayIsOpen() {
    return fb.open;
}
int PlatformScreenWidth() {
    return fb.width;
}
int PlatformScreenHeight() {
    return fb.height;
}
int PlatformScreenColours() {
    return fb.colours;
}

void PlatformSetPalette(const uint8_t *rgb6) {
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        for (int c = 0; c < 3; ++c) {
            unsigned v = rgb6[3 * i + c] & 63u; // the DAC takes six bits
            // Repeats the top two bits at the bottom so that the full range is reached: 63 becomes
            // 252 + 3 = 255, 32 becomes 130, and 0 stays 0.
            rgb[c] = static_cast<uint8_t>(v << 2 | v >> 4);
        }
        fb.argb[i] = Argb(rgb);
    }
    fb.paletteChanged = true;
}

// Out-of-range indices wrap rather than fail: 256 reads entry 0. With 16 colours the palette set
// by PlatformSetPalette is ignored and only the low four bits count, so 17 shows as 1.
void PlatformShownColour(int index, uint8_t rgb[3]) {
    index &= 255;
    if (fb.colours == 16) {
        std::memcpy(rgb, StandardColours[index & 15], 3);
        return;
    }
    uint32_t c = fb.argb[index];
    rgb[0] = static_cast<uint8_t>(c >> 16);
    rgb[1] = static_cast<uint8_t>(c >> 8);
    rgb[2] = static_cast<uint8_t>(c);
}

const char *PlatformLastErrorText() {
    return LastError.c_str();
}

bool PlatformSaveScreenshot(const char *filename) {
    // Checked before fopen, which would empty an existing file.
    if (!fb.open) {
        Fail(-1, "no graphics screen to write to %s", filename);
        return false;
    }
    FILE *f = std::fopen(filename, "wb");
    if (!f) {
        Fail(-1, "cannot create %s: %s", filename, std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // libpng accepts a null png here, so one path serves both failed allocations.
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        Fail(-1, "cannot write %s: out of memory", filename);
        return false;
    }
    // Built before setjmp: a longjmp past the vector's construction would skip its destructor,
    // which is undefined behaviour.
    std::vector<png_bytep> rows(static_cast<size_t>(fb.height));
    // libpng reports errors in the calls below by jumping back here with a nonzero result, so this
    // branch must release everything acquired so far.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        Fail(-1, "cannot write %s", filename);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // The file has 8 bits per pixel in either case; only the palette is shorter in the 16-colour
    // mode.
    int count = fb.colours == 16 ? 16 : 256;
    for (int i = 0; i < count; ++i) {
        uint8_t rgb[3];
        PlatformShownColour(i, rgb);
        palette[i].red = rgb[0];
        palette[i].green = rgb[1];
        palette[i].blue = rgb[2];
    }
    png_set_PLTE(png, info, palette, count);
    png_write_info(png, info);
    // The rows point straight into the framebuffer, with no copy, so it must not change until the
    // image is written.
    for (int y = 0; y < fb.height; ++y)
        rows[static_cast<size_t>(y)] = &fb.pixels[static_cast<size_t>(y) * fb.width];
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered data, so a full disk may show up only now; success is reported
    // only after this.
    if (std::fclose(f) != 0) {
        Fail(-1, "cannot write %s: %s", filename, std::strerror(errno));
        return false;
    }
    return true;
}

// The setting stays in force for every later open until it is changed; null or an empty name ends
// it.
void PlatformTestFailDriver(const char *name) {
    FailingDriver = name ? name : "";
}
// The pointer is good only until the log next grows or is cleared.
const char *PlatformTestDriverLog() {
    return DriverLog.c_str();
}
void PlatformTestClearDriverLog() {
    DriverLog.clear();
}
// The pointer must not be kept across a close or a reopen, which release or refill the buffer.
const uint8_t *PlatformFramebuffer() {
    return fb.open ? fb.pixels.data() : nullptr;
}

// Returns 0 for a closed display or a point outside it, the same as a pixel of index 0. On a
// 640-pixel-wide screen (3, 2) is byte 2 * 640 + 3 = 1283.
int PlatformScreenPixel(int x, int y) {
    if (!fb.open || x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
    return fb.pixels[static_cast<size_t>(y) * fb.width + x];
}

// The headless test comes first, so SDL is not asked at all in that mode.
bool PlatformTestWindowExists() {
    return !PlatformHeadless() && platform::SdlWindowExists();
}
bool PlatformTestWindowPixel(int x, int y, uint8_t rgb[3]) {
    return !PlatformHeadless() && platform::SdlWindowPixel(x, y, rgb);
}
