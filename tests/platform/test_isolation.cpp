// Only src/platform knows the machine: no other source of the program
// includes SDL, libpng, zlib or an operating-system header, or calls the C
// library's file opening or POSIX functions in place of the platform's.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// "file:line: text" for every line of the program's sources outside
// src/platform whose code (comments left out) the test accepts.
std::vector<std::string> LinesOutsidePlatform(const std::function<bool(const std::string &)> &test) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(TALVERIN_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        if (!e.is_regular_file() || *rel.begin() == "platform") continue;
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); n++)
            if (test(line.substr(0, line.find("//"))))
                found.push_back(rel.string() + ":" + std::to_string(n) + ": " + line);
    }
    return found;
}

// The header of an #include <...> line, else "".
std::string SystemHeader(const std::string &code) {
    size_t p = code.find_first_not_of(" \t");
    if (p == std::string::npos || code[p] != '#') return "";
    p = code.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || code.compare(p, 7, "include") != 0) return "";
    p = code.find_first_not_of(" \t", p + 7);
    if (p == std::string::npos || code[p] != '<') return "";
    return code.substr(p + 1, code.find('>', p) - p - 1);
}

// Whether the code calls the function: its name as a whole word, then "(".
bool Calls(const std::string &code, const std::string &name) {
    for (size_t p = code.find(name); p != std::string::npos; p = code.find(name, p + 1)) {
        if (p > 0 && (std::isalnum(static_cast<unsigned char>(code[p - 1])) || code[p - 1] == '_')) continue;
        size_t q = code.find_first_not_of(" \t", p + name.size());
        if (q != std::string::npos && code[q] == '(') return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

} // namespace

TEST(Isolation, NoSystemHeaderOutsideThePlatform) {
    const char *const prefixes[] = {"SDL",     "png",      "zlib",      "strings.h", "unistd.h",
                                    "fcntl.h", "dirent.h", "termios.h", "sys/",      "windows.h"};
    std::vector<std::string> lines = LinesOutsidePlatform([&](const std::string &code) {
        std::string h = SystemHeader(code);
        for (const char *p : prefixes)
            if (h.rfind(p, 0) == 0) return true;
        return false;
    });
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}

// The case-blind comparisons are POSIX functions too.
TEST(Isolation, FilesAndCaseBlindNamesGoThroughThePlatform) {
    const char *const functions[] = {"fopen", "fdopen", "freopen", "strcasecmp", "strncasecmp", "::open"};
    std::vector<std::string> lines = LinesOutsidePlatform([&](const std::string &code) {
        for (const char *f : functions)
            if (Calls(code, f)) return true;
        return false;
    });
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}
