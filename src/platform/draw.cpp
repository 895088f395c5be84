// Software drawing into the framebuffer: every figure sets each of its
// pixels exactly once, so that exclusive-or drawing is its own inverse.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/internal.h"

// Drawing calls take viewport-relative coordinates, add the viewport origin in 64 bits, cut the
// result to the clip rectangle and write colour indices straight into fb.pixels. The shared state
// ds carries colour, write mode, thickness and viewport from the setters to later calls, while its
// clip rectangle is derived and must be recomputed by UpdateClip whenever the viewport or the
// framebuffer size changes. Drawing functions return early while fb is not open, and after writing
// they hand the touched rectangle to platform::MarkDirty. Bars, single pixels and images take
// their colours from arguments rather than from ds.
extern const uint8_t PlatformFont8x8[256][8];

using platform::fb;

namespace {

struct DrawState {
    int colour = 15;
    int mode = PLATFORM_COPY_PUT;
    int thickness = 1;
    int background = 0;
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0; // drawing window, screen coordinates
    bool clip = true;
    int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1; // clip rectangle, screen coordinates
} ds;

// Starts from the whole framebuffer and only ever shrinks it, so even with clipping off the
// rectangle stays inside the buffer. The unchecked writes in Plot, PlatformBar and
// PlatformPutImage depend on that. A window wholly off screen or with reversed corners leaves cx1
// < cx0 or cy1 < cy0, and then Inside accepts nothing.
void UpdateClip() {
    ds.cx0 = 0, ds.cy0 = 0, ds.cx1 = fb.width - 1, ds.cy1 = fb.height - 1;
    if (ds.clip) {
        ds.cx0 = std::max(ds.cx0, ds.vx0);
        ds.cy0 = std::max(ds.cy0, ds.vy0);
        ds.cx1 = std::min(ds.cx1, ds.vx1);
        ds.cy1 = std::min(ds.cy1, ds.vy1);
    }
}

// Masks rather than clamps: 17 becomes 1 with 16 colours but stays 17 otherwise, and -1 becomes
// the highest index.
inline uint8_t Ink(int colour) {
    return static_cast<uint8_t>(fb.colours == 16 ? colour & 15 : colour & 255);
}

inline bool Inside(int64_t x, int64_t y) {
    return x >= ds.cx0 && x <= ds.cx1 && y >= ds.cy0 && y <= ds.cy1;
}

// Has no bounds check, so callers must have clipped the point first.
inline void Plot(int64_t x, int64_t y, uint8_t c, bool xr) {
    uint8_t &p = fb.pixels[static_cast<size_t>(y) * fb.width + static_cast<size_t>(x)];
    p = xr ? static_cast<uint8_t>(p ^ c) : c;
}

// A one-pixel line in screen coordinates, clipped.  The pixel at step i
// along the major axis lies k(i) = floor((2 i B + A - 1) / 2A) steps along
// the minor one (A, B the major and minor lengths), so the pixels of the
// visible part are those of the whole line, however far its ends lie.
void LineAbs(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t c, bool xr) {
    // Cheap rejection by bounding box; a diagonal that passes it may still miss the clip rectangle
    // and is dropped further down.
    if (std::max(x0, x1) < ds.cx0 || std::min(x0, x1) > ds.cx1 || std::max(y0, y1) < ds.cy0 ||
        std::min(y0, y1) > ds.cy1)
        return;
    int64_t dx = x1 - x0, dy = y1 - y0;
    // From here on the line is handled as major axis a and minor axis b, whichever of x and y they
    // are. An exact diagonal counts as x-major, so B never exceeds A.
    bool steep = std::llabs(dy) > std::llabs(dx);
    int64_t a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    int64_t da = steep ? dy : dx, db = steep ? dx : dy;
    int sa = da >= 0 ? 1 : -1, sb = db >= 0 ? 1 : -1;
    int64_t A = std::llabs(da), B = std::llabs(db);
    int64_t alo = steep ? ds.cy0 : ds.cx0, ahi = steep ? ds.cy1 : ds.cx1;
    int64_t blo = steep ? ds.cx0 : ds.cy0, bhi = steep ? ds.cx1 : ds.cy1;

    // Steps whose major coordinate is visible.
    int64_t ilo = sa > 0 ? alo - a0 : a0 - ahi;
    int64_t ihi = sa > 0 ? ahi - a0 : a0 - alo;
    ilo = std::max<int64_t>(ilo, 0);
    ihi = std::min(ihi, A);
    if (ilo > ihi) return;
    // Minor offsets that are visible.
    int64_t klo = sb > 0 ? blo - b0 : b0 - bhi;
    int64_t khi = sb > 0 ? bhi - b0 : b0 - blo;
    if (khi < 0) return;
    klo = std::max<int64_t>(klo, 0);
    // Both ends coincide, and the divisions by 2A below would divide by zero.
    if (A == 0) {
        if (klo == 0) {
            Plot(x0, y0, c, xr);
            platform::MarkDirty(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0),
                                static_cast<int>(y0));
        }
        return;
    }
    // Solves k(i) >= klo (rounded up) and k(i) <= khi (rounded down) for i. With A = 10, B = 4 and
    // klo = khi = 1 this gives 18 / 8 = 2 and 30 / 8 = 3, and indeed k runs 0, 0, 1, 1, 2 for i =
    // 0 to 4. A level line has B = 0 and must not reach these divisions.
    if (B > 0) {
        if (klo > 0) ilo = std::max(ilo, (2 * A * klo - A + 1 + 2 * B - 1) / (2 * B));
        ihi = std::min(ihi, (2 * A * khi + A) / (2 * B));
    } else if (klo > 0) {
        return;
    }
    if (ilo > ihi) return;

    // Enters the line at step ilo with the quotient and remainder the full walk would have there,
    // so clipping never shifts a pixel. Exact halves round towards the start: (0,0)-(2,1) sets
    // (1,0), but the same line from (2,1) sets (1,1). Undoing an exclusive-or line therefore needs
    // the ends in the same order.
    int64_t num = 2 * ilo * B + A - 1;
    int64_t k = num / (2 * A), rem = num % (2 * A);
    int64_t ax = a0 + sa * ilo, bx = b0 + sb * k;
    int64_t px = steep ? bx : ax, py = steep ? ax : bx;
    std::ptrdiff_t stepMajor = steep ? sa * static_cast<std::ptrdiff_t>(fb.width) : sa;
    std::ptrdiff_t stepMinor = steep ? sb : sb * static_cast<std::ptrdiff_t>(fb.width);
    // An index rather than a pointer: the step after the last pixel may lead
    // off the buffer.
    uint8_t *base = fb.pixels.data();
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(py) * fb.width + static_cast<std::ptrdiff_t>(px);
    int64_t twoA = 2 * A, twoB = 2 * B;
    int64_t kStart = k;
    if (xr) {
        // As B <= A, adding 2B to a remainder below 2A can pass 2A at most once, so a single
        // subtraction restores the range.
        for (int64_t i = ilo; i <= ihi; ++i) {
            base[at] ^= c;
            at += stepMajor;
            rem += twoB;
            if (rem >= twoA) {
                rem -= twoA;
                at += stepMinor;
            }
        }
    } else {
        for (int64_t i = ilo; i <= ihi; ++i) {
            base[at] = c;
            at += stepMajor;
            rem += twoB;
            if (rem >= twoA) {
                rem -= twoA;
                at += stepMinor;
            }
        }
    }
    // The loop has already stepped beyond the last pixel, so the end of the dirty rectangle is
    // computed afresh from ihi.
    int64_t kEnd = (2 * ihi * B + A - 1) / twoA;
    int64_t aFirst = a0 + sa * ilo, aLast = a0 + sa * ihi;
    int64_t bFirst = b0 + sb * kStart, bLast = b0 + sb * kEnd;
    int64_t xa = steep ? bFirst : aFirst, xb = steep ? bLast : aLast;
    int64_t ya = steep ? aFirst : bFirst, yb = steep ? aLast : bLast;
    platform::MarkDirty(static_cast<int>(std::min(xa, xb)), static_cast<int>(std::min(ya, yb)),
                        static_cast<int>(std::max(xa, xb)), static_cast<int>(std::max(ya, yb)));
}

} // namespace

// Relies on fb.width, fb.height and fb.colours already holding their new values.
void platform::ResetDrawState() {
    ds = DrawState();
    ds.colour = fb.colours - 1;
    ds.vx1 = fb.width - 1;
    ds.vy1 = fb.height - 1;
    UpdateClip();
}

// Stored unmasked; Ink reduces it at drawing time, so PlatformGetColour returns exactly what was
// set.
void PlatformSetColour(int colour) {
    ds.colour = colour;
}
int PlatformGetColour() {
    return ds.colour;
}
void PlatformSetWriteMode(int mode) {
    ds.mode = mode == PLATFORM_XOR_PUT ? PLATFORM_XOR_PUT : PLATFORM_COPY_PUT;
}
void PlatformSetLineThickness(int thickness) {
    // Only two widths exist: 2 or less gives 1, anything larger gives 3.
    ds.thickness = thickness >= 3 ? 3 : 1;
}
void PlatformSetBackground(int colour) {
    ds.background = colour;
}

// The corners are inclusive and are not put in order. With clip false the origin still moves, but
// figures may reach the whole framebuffer.
void PlatformSetViewport(int x0, int y0, int x1, int y1, bool clip) {
    ds.vx0 = x0, ds.vy0 = y0, ds.vx1 = x1, ds.vy1 = y1, ds.clip = clip;
    UpdateClip();
}

void PlatformResetViewport() {
    PlatformSetViewport(0, 0, fb.width - 1, fb.height - 1, true);
}

// Ignores viewport, clip rectangle and write mode.
void PlatformClearScreen() {
    if (!fb.open) return;
    std::fill(fb.pixels.begin(), fb.pixels.end(), Ink(ds.background));
    platform::MarkDirty(0, 0, fb.width - 1, fb.height - 1);
}

void PlatformLine(int x0, int y0, int x1, int y1) {
    if (!fb.open) return;
    // Widened before adding, since a large coordinate plus the origin could overflow an int.
    int64_t ax0 = int64_t(x0) + ds.vx0, ay0 = int64_t(y0) + ds.vy0;
    int64_t ax1 = int64_t(x1) + ds.vx0, ay1 = int64_t(y1) + ds.vy0;
    uint8_t c = Ink(ds.colour);
    bool xr = ds.mode == PLATFORM_XOR_PUT;
    if (ds.thickness == 1) {
        LineAbs(ax0, ay0, ax1, ay1, c, xr);
        return;
    }
    // Three parallel lines side by side across the line's direction.
    bool steep = std::llabs(ay1 - ay0) > std::llabs(ax1 - ax0);
    // The copies are offset along the minor axis, so at each major step they occupy k-1, k and k+1
    // and never share a pixel, which exclusive-or drawing needs.
    for (int d = -1; d <= 1; ++d) {
        if (steep)
            LineAbs(ax0 + d, ay0, ax1 + d, ay1, c, xr);
        else
            LineAbs(ax0, ay0 + d, ax1, ay1 + d, c, xr);
    }
}

void PlatformCircle(int x, int y, int r) {
    if (!fb.open || r < 0) return;
    int64_t cx = int64_t(x) + ds.vx0, cy = int64_t(y) + ds.vy0;
    if (cx + r < ds.cx0 || cx - r > ds.cx1 || cy + r < ds.cy0 || cy - r > ds.cy1) return;
    uint8_t c = Ink(ds.colour);
    bool xr = ds.mode == PLATFORM_XOR_PUT;
    auto put = [&](int64_t px, int64_t py) {
        if (Inside(px, py)) Plot(px, py, c, xr);
    };
    // In the general loop a zero radius would put the centre four times, and under exclusive-or
    // those would cancel out.
    if (r == 0) {
        put(cx, cy);
    } else {
        // Midpoint circle over one octant; the points on the axes and on the
        // diagonals are shared by two octants and set once.
        int64_t px = 0, py = r, d = 1 - r;
        // Radius 3 visits (0,3), (1,3) and (2,2), setting 4 + 8 + 4 = 16 distinct pixels before px
        // passes py.
        while (px <= py) {
            if (px == 0) {
                put(cx, cy + py), put(cx, cy - py), put(cx + py, cy), put(cx - py, cy);
            } else if (px == py) {
                put(cx + px, cy + py), put(cx - px, cy + py), put(cx + px, cy - py), put(cx - px, cy - py);
            } else {
                put(cx + px, cy + py), put(cx - px, cy + py), put(cx + px, cy - py), put(cx - px, cy - py);
                put(cx + py, cy + px), put(cx - py, cy + px), put(cx + py, cy - px), put(cx - py, cy - px);
            }
            ++px;
            // The sign of d decides whether py moves inwards. Both updates use the already
            // advanced px and py; for radius 3, d runs -2, 1, 2.
            if (d < 0) {
                d += 2 * px + 1;
            } else {
                --py;
                d += 2 * (px - py) + 1;
            }
        }
    }
    // Marks the clipped bounding box, not just the pixels set.
    platform::MarkDirty(static_cast<int>(std::max<int64_t>(cx - r, ds.cx0)),
                        static_cast<int>(std::max<int64_t>(cy - r, ds.cy0)),
                        static_cast<int>(std::min<int64_t>(cx + r, ds.cx1)),
                        static_cast<int>(std::min<int64_t>(cy + r, ds.cy1)));
}

void PlatformBar(int x0, int y0, int x1, int y1, int colour) {
    if (!fb.open) return;
    // Corners may come in any order and both are included. The write mode applies here, the line
    // thickness does not.
    int64_t ax0 = int64_t(std::min(x0, x1)) + ds.vx0, ax1 = int64_t(std::max(x0, x1)) + ds.vx0;
    int64_t ay0 = int64_t(std::min(y0, y1)) + ds.vy0, ay1 = int64_t(std::max(y0, y1)) + ds.vy0;
    ax0 = std::max<int64_t>(ax0, ds.cx0), ay0 = std::max<int64_t>(ay0, ds.cy0);
    ax1 = std::min<int64_t>(ax1, ds.cx1), ay1 = std::min<int64_t>(ay1, ds.cy1);
    if (ax0 > ax1 || ay0 > ay1) return;
    uint8_t c = Ink(colour);
    size_t w = static_cast<size_t>(ax1 - ax0 + 1);
    for (int64_t y = ay0; y <= ay1; ++y) {
        uint8_t *row = &fb.pixels[static_cast<size_t>(y) * fb.width + static_cast<size_t>(ax0)];
        if (ds.mode == PLATFORM_XOR_PUT)
            for (size_t i = 0; i < w; ++i)
                row[i] ^= c;
        else
            std::memset(row, c, w);
    }
    platform::MarkDirty(static_cast<int>(ax0), static_cast<int>(ay0), static_cast<int>(ax1),
                        static_cast<int>(ay1));
}

// Points at eight bytes inside the shared font table, one per row from the top, with the high bit
// leftmost. The caller must not free it.
const uint8_t *PlatformGlyph(unsigned char c) {
    return PlatformFont8x8[c];
}

void PlatformText(int x, int y, const char *text) {
    if (!fb.open || !text) return;
    uint8_t c = Ink(ds.colour);
    bool xr = ds.mode == PLATFORM_XOR_PUT;
    int64_t ax = int64_t(x) + ds.vx0, ay = int64_t(y) + ds.vy0;
    int64_t start = ax;
    // Bytes are read as unsigned so that characters from 128 up index the font table correctly.
    // Each one advances 8 pixels, with no special treatment of line breaks.
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; ++s, ax += 8) {
        // Everything further right is hidden too, so the loop can stop; a glyph hidden on the left
        // is merely skipped because later ones may be visible.
        if (ax > ds.cx1) break;
        if (ax + 7 < ds.cx0 || ay + 7 < ds.cy0 || ay > ds.cy1) continue;
        const uint8_t *g = PlatformFont8x8[*s];
        for (int r = 0; r < 8; ++r) {
            if (!g[r]) continue;
            // Only set bits are drawn, leaving the background between the strokes as it was.
            for (int b = 0; b < 8; ++b)
                if (g[r] & (0x80 >> b) && Inside(ax + b, ay + r)) Plot(ax + b, ay + r, c, xr);
        }
    }
    if (ax > start)
        platform::MarkDirty(static_cast<int>(std::max<int64_t>(start, ds.cx0)),
                            static_cast<int>(std::max<int64_t>(ay, ds.cy0)),
                            static_cast<int>(std::min<int64_t>(ax - 1, ds.cx1)),
                            static_cast<int>(std::min<int64_t>(ay + 7, ds.cy1)));
}

// Always overwrites, whatever the write mode.
void PlatformPutPixel(int x, int y, int colour) {
    if (!fb.open) return;
    int64_t ax = int64_t(x) + ds.vx0, ay = int64_t(y) + ds.vy0;
    if (!Inside(ax, ay)) return;
    Plot(ax, ay, Ink(colour), false);
    platform::MarkDirty(static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(ax),
                        static_cast<int>(ay));
}

int PlatformGetPixel(int x, int y) {
    if (!fb.open) return 0;
    int64_t ax = int64_t(x) + ds.vx0, ay = int64_t(y) + ds.vy0;
    // Tested against the framebuffer rather than the clip rectangle, so pixels outside the
    // viewport can be read; beyond the buffer the answer is 0.
    if (ax < 0 || ay < 0 || ax >= fb.width || ay >= fb.height) return 0;
    return fb.pixels[static_cast<size_t>(ay) * fb.width + static_cast<size_t>(ax)];
}

void PlatformPutImage(int x, int y, int width, int height, const uint8_t *pixels, int op) {
    if (!fb.open || !pixels || width <= 0 || height <= 0) return;
    int64_t ax = int64_t(x) + ds.vx0, ay = int64_t(y) + ds.vy0;
    int64_t x0 = std::max<int64_t>(ax, ds.cx0), x1 = std::min<int64_t>(ax + width - 1, ds.cx1);
    int64_t y0 = std::max<int64_t>(ay, ds.cy0), y1 = std::min<int64_t>(ay + height - 1, ds.cy1);
    if (x0 > x1 || y0 > y1) return;
    for (int64_t py = y0; py <= y1; ++py) {
        const uint8_t *src = pixels + static_cast<size_t>(py - ay) * width + static_cast<size_t>(x0 - ax);
        uint8_t *dst = &fb.pixels[static_cast<size_t>(py) * fb.width + static_cast<size_t>(x0)];
        // A copy in 256 colours takes the bytes as they are: whole rows at
        // once (the 3D preview puts a full frame this way).
        if (op == PLATFORM_COPY_PUT && fb.colours != 16) {
            std::memcpy(dst, src, static_cast<size_t>(x1 - x0 + 1));
            continue;
        }
        for (int64_t px = x0; px <= x1; ++px, ++src, ++dst) {
            uint8_t c = Ink(*src);
            *dst = op == PLATFORM_XOR_PUT ? static_cast<uint8_t>(*dst ^ c) : c;
        }
    }
    platform::MarkDirty(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                        static_cast<int>(y1));
}

// The caller's buffer must hold one byte per pixel with both corners included, so (0,0)-(7,3)
// needs 32. Positions outside the framebuffer are stored as 0, which keeps the row layout
// PlatformPutImage expects.
void PlatformGetImage(int x0, int y0, int x1, int y1, uint8_t *out) {
    if (!out) return;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            *out++ = static_cast<uint8_t>(PlatformGetPixel(x, y));
}
