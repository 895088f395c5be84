// The window back end: the framebuffer shown in an SDL window, scaled with
// its aspect kept, and the window's events turned into keys and mouse state.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/internal.h"

using platform::fb;

namespace {

SDL_Window *Window = nullptr;
SDL_Renderer *Renderer = nullptr;
SDL_Texture *Texture = nullptr;
bool VideoStarted = false;
int WindowX = SDL_WINDOWPOS_CENTERED, WindowY = SDL_WINDOWPOS_CENTERED;
std::vector<uint8_t> Shown; // the framebuffer as last sent to the window
std::vector<uint32_t> Row;  // one converted rectangle
uint32_t Lut[256];          // palette index to ARGB as shown
bool FullUpload = true;     // the whole texture must be sent
bool NeedRender = true;     // the window must be drawn again (exposed, resized)
// The frame the window manager gave the last window (widths and heights of
// the borders added up), the best guess for the next one.
int FrameWidth = 0, FrameHeight = 0;

void BuildLut() {
    for (int i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        PlatformShownColour(i, rgb);
        Lut[i] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
}

// Both corners are inclusive, hence the + 1: columns 10 to 12 are 3 wide. The rectangle must lie
// inside the framebuffer, and Lut must be current. Shown is left for the caller to update.
void Upload(int x0, int y0, int x1, int y1) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    Row.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *src = &fb.pixels[static_cast<size_t>(y0 + y) * fb.width + x0];
        uint32_t *dst = &Row[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x)
            dst[x] = Lut[src[x]];
    }
    SDL_Rect r = {x0, y0, w, h};
    SDL_UpdateTexture(Texture, &r, Row.data(), w * 4);
}

// Clearing first blackens the bars beside a picture whose shape differs from the window's.
// Presenting is left to the caller, since SdlWindowPixel has to read the picture before that.
void Render() {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
}

} // namespace

int PlatformWindowFactor(int usableWidth, int usableHeight, int frameWidth, int frameHeight, int modeWidth,
                         int modeHeight) {
    if (modeWidth <= 0 || modeHeight <= 0) return 1;
    int across = (usableWidth - frameWidth) / modeWidth;
    int down = (usableHeight - frameHeight) / modeHeight;
    return std::max(1, std::min(across, down));
}

bool platform::SdlOpen(int width, int height, std::string &error) {
    if (!VideoStarted) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        VideoStarted = true;
    }
    // The largest whole factor for which the window with its frame fits the
    // usable desktop.  The frame is known only once the window is shown: the
    // window opens at the factor the last frame gives and is made smaller
    // if its own frame is larger.
    SDL_Rect usable;
    bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    int scale =
        haveUsable ? PlatformWindowFactor(usable.w, usable.h, FrameWidth, FrameHeight, width, height) : 1;
    Window =
        SDL_CreateWindow("TALVERIN", WindowX, WindowY, width * scale, height * scale, SDL_WINDOW_RESIZABLE);
    if (!Window) {
        error = SDL_GetError();
        return false;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) == 0) {
        FrameWidth = left + right, FrameHeight = top + bottom;
        int display = SDL_GetWindowDisplayIndex(Window);
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
            int fits = PlatformWindowFactor(usable.w, usable.h, FrameWidth, FrameHeight, width, height);
            if (fits != scale) {
                scale = fits;
                SDL_SetWindowSize(Window, width * scale, height * scale);
                if (WindowX == static_cast<int>(SDL_WINDOWPOS_CENTERED))
                    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
        }
    }
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer)
        Texture =
            SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!Renderer || !Texture) {
        error = SDL_GetError();
        SdlClose();
        return false;
    }
    SDL_RenderSetLogicalSize(Renderer, width, height);
    Shown.assign(static_cast<size_t>(width) * height, 0);
    FullUpload = NeedRender = true;
    SDL_StartTextInput();
    SDL_RaiseWindow(Window);
    return true;
}

// Also clears up after a half-finished SdlOpen, hence the test of each pointer. The texture goes
// before its renderer and the renderer before its window.
void platform::SdlClose() {
    if (Window) SDL_GetWindowPosition(Window, &WindowX, &WindowY);
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    Texture = nullptr, Renderer = nullptr, Window = nullptr;
    if (VideoStarted) {
        SDL_StopTextInput();
        SDL_ShowCursor(SDL_ENABLE);
        SDL_PumpEvents();
    }
    Shown.clear();
}

bool platform::SdlWindowExists() {
    return Window != nullptr;
}

bool platform::SdlPresent() {
    if (!Window || !fb.open) return false;
    bool changed = false;
    // A new palette changes the picture without changing any index, so a comparison with Shown
    // would miss it. After an open, this branch also fills Lut for the first time.
    if (fb.paletteChanged || FullUpload) {
        BuildLut();
        Upload(0, 0, fb.width - 1, fb.height - 1);
        Shown = fb.pixels;
        fb.paletteChanged = FullUpload = false;
        changed = true;
    } else if (fb.dirty) {
        // Send only what really differs: an exclusive-or figure drawn and
        // erased again between two polls changes nothing.
        int x0 = fb.width, y0 = fb.height, x1 = -1, y1 = -1;
        for (int y = fb.dirtyY0; y <= fb.dirtyY1; ++y) {
            size_t off = static_cast<size_t>(y) * fb.width;
            const uint8_t *a = &fb.pixels[off], *b = &Shown[off];
            if (std::memcmp(a + fb.dirtyX0, b + fb.dirtyX0,
                            static_cast<size_t>(fb.dirtyX1 - fb.dirtyX0 + 1)) == 0)
                continue;
            int l = fb.dirtyX0, r = fb.dirtyX1;
            // Neither scan needs a bound, because memcmp has just found a difference between l and
            // r.
            while (a[l] == b[l])
                ++l;
            while (a[r] == b[r])
                --r;
            x0 = std::min(x0, l), x1 = std::max(x1, r);
            y0 = std::min(y0, y), y1 = y;
        }
        // x1 is still -1 when no row differed.
        if (x1 >= 0) {
            Upload(x0, y0, x1, y1);
            // Shown must follow each upload, or later comparisons would run against an outdated
            // picture.
            for (int y = y0; y <= y1; ++y) {
                size_t off = static_cast<size_t>(y) * fb.width + x0;
                std::memcpy(&Shown[off], &fb.pixels[off], static_cast<size_t>(x1 - x0 + 1));
            }
            changed = true;
        }
    }
    fb.dirty = false;
    if (changed || NeedRender) {
        Render();
        SDL_RenderPresent(Renderer);
        NeedRender = false;
    }
    // A redraw made just for NeedRender does not count as a change.
    return changed;
}

void platform::SdlPumpEvents() {
    if (!VideoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN: {
            bool printable;
            int code = TranslateSdlKey(e.key.keysym.scancode, e.key.keysym.mod, &printable);
            QueueKey(static_cast<uint16_t>(code), printable);
            break;
        }
        case SDL_TEXTINPUT:
            TextTyped(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            MouseMovedTo(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_RIGHT  ? 2
                      : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
            MouseMovedTo(e.button.x, e.button.y);
            if (bit) MouseButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE)
                MouseInWindow(e.window.event == SDL_WINDOWEVENT_ENTER);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                NeedRender = true;
            break;
        case SDL_QUIT:
            // Closing the window asks to leave, as Esc does.
            QueueKey(PCKEY_ESC, false);
            break;
        default:
            break;
        }
    }
    if (NeedRender && Window && fb.open) {
        Render();
        SDL_RenderPresent(Renderer);
        NeedRender = false;
    }
}

void platform::SdlWait(int ms) {
    // The null pointer leaves the event in the queue for SdlPumpEvents.
    if (VideoStarted)
        SDL_WaitEventTimeout(nullptr, ms);
    else
        SDL_Delay(static_cast<Uint32>(ms));
}

void platform::SdlWarpMouse(int x, int y) {
    if (!Window || !Renderer) return;
    int wx, wy;
    // The half aims at the middle of the scaled pixel: at scale 4 without bars, x = 10 gives 42,
    // within 40 to 43.
    SDL_RenderLogicalToWindow(Renderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
    SDL_WarpMouseInWindow(Window, wx, wy);
}

void platform::SdlShowCursor(bool visible) {
    if (VideoStarted) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

int platform::SdlShiftState() {
    SDL_Keymod m = SDL_GetModState();
    int bits = 0;
    if (m & KMOD_RSHIFT) bits |= PCSHIFT_RIGHT;
    if (m & KMOD_LSHIFT) bits |= PCSHIFT_LEFT;
    if (m & KMOD_CTRL) bits |= PCSHIFT_CTRL;
    if (m & KMOD_ALT) bits |= PCSHIFT_ALT;
    if (m & KMOD_SCROLL) bits |= PCSHIFT_SCROLL;
    if (m & KMOD_NUM) bits |= PCSHIFT_NUM;
    if (m & KMOD_CAPS) bits |= PCSHIFT_CAPS;
    return bits;
}

// Uses up pending changes through SdlPresent, so the next SdlPresent no longer reports them. The
// picture is then drawn again, as the back buffer need not survive a presentation, and read before
// it is presented.
bool platform::SdlWindowPixel(int x, int y, uint8_t rgb[3]) {
    if (!Window || !Renderer || !fb.open) return false;
    SdlPresent();
    Render();
    int wx, wy;
    SDL_RenderLogicalToWindow(Renderer, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
    SDL_Rect r = {wx, wy, 1, 1};
    uint32_t pixel = 0;
    bool ok = SDL_RenderReadPixels(Renderer, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0;
    SDL_RenderPresent(Renderer);
    rgb[0] = static_cast<uint8_t>(pixel >> 16);
    rgb[1] = static_cast<uint8_t>(pixel >> 8);
    rgb[2] = static_cast<uint8_t>(pixel);
    return ok;
}
