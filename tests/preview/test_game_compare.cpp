// The preview against the game: from the player 1 start of three freedoom1
// levels, chocolate-doom's own picture (under Xvfb, whose screen is read
// from its frame buffer file) and the preview's, both 640 x 480.  The walls'
// edges must fall on the same columns within a few pixels: the columns'
// edge strengths of the two pictures agree best at a shift of at most 3
// pixels.  With TALVERIN_UPDATE_IMAGES set the pictures side by side go to
// docs/ for the README.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/screentext.h"
#include "support/wadwriter.h"

namespace {

const char *const Freedoom = "/usr/share/games/doom/freedoom1.wad";
const char *const Engine = "/usr/games/chocolate-doom";

uint32_t Big32(const fixture::Bytes &b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Xvfb's frame buffer file is an XWD picture of its screen (24 bits in 32).
fixture::ScreenPicture ReadXwd(const std::string &path) {
    fixture::ScreenPicture pic;
    fixture::Bytes b = fixture::ReadFile(path);
    if (b.size() < 100) return pic;
    uint32_t header = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20), order = Big32(b, 28);
    uint32_t bpp = Big32(b, 44), bpl = Big32(b, 48), ncolours = Big32(b, 76);
    size_t at = header + 12 * size_t(ncolours);
    if (bpp != 32 || b.size() < at + size_t(bpl) * height) return pic;
    pic.width = int(width);
    pic.height = int(height);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t *p = &b[at + size_t(y) * bpl + 4 * size_t(x)];
            pic.pixels.push_back(order == 0 ? uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]
                                            : uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
    return pic;
}

int Lum(uint32_t c) {
    return int(c >> 16 & 255) + int(c >> 8 & 255) + int(c & 255);
}

// Per column, how much the picture changes across it (over two columns,
// since the game draws 320 of them), in rows y0..y1.
std::vector<double> EdgeProfile(const fixture::ScreenPicture &p, int y0, int y1) {
    std::vector<double> e(size_t(p.width), 0);
    for (int x = 2; x < p.width; x++)
        for (int y = y0; y <= y1; y++)
            e[size_t(x)] +=
                std::abs(Lum(p.pixels[size_t(y) * p.width + x]) - Lum(p.pixels[size_t(y) * p.width + x - 2]));
    return e;
}

double Correlation(const std::vector<double> &a, const std::vector<double> &b, int shift) {
    std::vector<double> A, B;
    for (int x = 2; x < int(a.size()); x++)
        if (x - shift >= 2 && x - shift < int(b.size()))
            A.push_back(a[size_t(x)]), B.push_back(b[size_t(x - shift)]);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < A.size(); i++)
        ma += A[i], mb += B[i];
    ma /= double(A.size()), mb /= double(B.size());
    double num = 0, da = 0, db = 0;
    for (size_t i = 0; i < A.size(); i++)
        num += (A[i] - ma) * (B[i] - mb), da += (A[i] - ma) * (A[i] - ma), db += (B[i] - mb) * (B[i] - mb);
    return num / std::sqrt(da * db);
}

// The number of the first player 1 start among the level's Things.
int PlayerStart(const fixture::Bytes &wad, const std::string &level) {
    auto get32 = [&](size_t at) {
        return int32_t(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16 | uint32_t(wad[at + 3]) << 24);
    };
    int32_t n = get32(4), dir = get32(8);
    for (int32_t i = 0; i + 1 < n; i++) {
        size_t e = size_t(dir) + 16 * size_t(i);
        if (std::string(reinterpret_cast<const char *>(&wad[e + 8]), 8).c_str() != level) continue;
        size_t t = size_t(dir) + 16 * size_t(i + 1);
        int32_t start = get32(t), size = get32(t + 4);
        for (int32_t k = 0; k < size / 10; k++)
            if ((wad[size_t(start) + 10 * k + 6] | wad[size_t(start) + 10 * k + 7] << 8) == 1) return k;
    }
    return -1;
}

void WriteSideBySide(const fixture::ScreenPicture &a, const fixture::ScreenPicture &b,
                     const std::string &path) {
    int w = a.width + 8 + b.width, h = std::max(a.height, b.height);
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 255);
    for (int side = 0; side < 2; side++) {
        const fixture::ScreenPicture &p = side ? b : a;
        int x0 = side ? a.width + 8 : 0;
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++) {
                uint32_t c = p.pixels[size_t(y) * p.width + x];
                uint8_t *d = &rgb[(size_t(y) * w + size_t(x0 + x)) * 3];
                d[0] = uint8_t(c >> 16), d[1] = uint8_t(c >> 8), d[2] = uint8_t(c);
            }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(w);
    image.height = unsigned(h);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

TEST(PreviewAgainstTheGame, WallEdgesOnTheSameColumns) {
    if (!std::filesystem::exists(Freedoom) || !std::filesystem::exists(Engine) ||
        fixture::RunCommand("command -v xvfb-run").status != 0)
        GTEST_SKIP() << "needs freedoom, chocolate-doom and xvfb";
    std::string dir = fixture::TempDir("preview-game");
    std::filesystem::create_directories(dir + "/home/.local/share/chocolate-doom");
    std::filesystem::create_directories(dir + "/fb");
    // The whole screen for the view (no status bar), at full detail.
    std::ofstream(dir + "/home/.local/share/chocolate-doom/default.cfg")
        << "screenblocks 11\ndetaillevel 0\n";
    fixture::Bytes wad = fixture::ReadFile(Freedoom);
    const char *const levels[] = {"E1M1", "E1M2", "E1M3"};

    // The game's pictures, a few seconds after each level starts.
    std::string script;
    for (int m = 1; m <= 3; m++)
        script +=
            std::string("timeout 20 ") + Engine + " -iwad " + Freedoom + " -warp 1 " + std::to_string(m) +
            " -nogui -nosound -nomusic -window -width 640 -height 480 >/dev/null 2>&1 & P=$!; sleep 6; cp " +
            dir + "/fb/Xvfb_screen0 " + dir + "/game" + std::to_string(m) + ".xwd; kill $P; wait; ";
    fixture::ChildResult game = fixture::RunCommand(
        "HOME=" + dir + "/home SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 640x480x24 -fbdir " + dir +
        "/fb' sh -c '" + script + "'");
    ASSERT_EQ(game.status, 0) << game.out;

    const char *update = std::getenv("TALVERIN_UPDATE_IMAGES");
    for (int m = 1; m <= 3; m++) {
        int start = PlayerStart(wad, levels[m - 1]);
        ASSERT_GE(start, 0) << levels[m - 1];
        std::string shot = dir + "/preview" + std::to_string(m) + ".png";
        std::ofstream(dir + "/input.txt") << "key J\ntype " << start << "\nkey Enter\npoll 2\nkey F6\nshot "
                                          << shot << "\nkey Esc\nkey Esc\n";
        fixture::ChildResult r = fixture::RunCommand(
            std::string("TALVERIN_DISPLAY=headless TALVERIN_INPUT=") + dir + "/input.txt " +
                TALVERIN_BINARY_DIR + "/talverin +reminder1 -w " + Freedoom,
            "E 1 " + std::to_string(m) + "\nQ\n", dir);
        ASSERT_EQ(r.status, 0) << r.out;
        fixture::ScreenPicture ours = fixture::ReadScreenShot(shot);
        fixture::ScreenPicture theirs = ReadXwd(dir + "/game" + std::to_string(m) + ".xwd");
        ASSERT_EQ(ours.width, 640);
        ASSERT_EQ(theirs.width, 640) << "no picture of the game";
        // Our view is 468 rows over the status line, centred 6 rows above
        // the game's; the game's weapon covers the middle of its bottom.
        std::vector<double> a = EdgeProfile(ours, 20, 300), b = EdgeProfile(theirs, 26, 306);
        int best = 0;
        double bestc = -2;
        for (int s = -12; s <= 12; s++) {
            double c = Correlation(a, b, s);
            if (c > bestc) bestc = c, best = s;
        }
        EXPECT_LE(std::abs(best), 3) << levels[m - 1] << ": the edges agree best " << best
                                     << " columns apart";
        EXPECT_GE(bestc, 0.5) << levels[m - 1] << ": the edges hardly agree";
        if (update && *update)
            WriteSideBySide(ours, theirs,
                            std::string(TALVERIN_SOURCE_DIR) + "/docs/preview-vs-game-" + levels[m - 1] +
                                ".png");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
