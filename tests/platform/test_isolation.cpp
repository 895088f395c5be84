// Only src/platform knows the machine: no other source of the program
// includes SDL, libpng, zlib or an operating-system header, or calls the C
// library's file opening or POSIX functions in place of the platform's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// "file:line: text" for every line of the program's sources outside
// src/platform whose code (comments left out) matches the pattern.
std::vector<std::string> LinesOutsidePlatform(const std::regex &pattern) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(TALVERIN_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        if (!e.is_regular_file() || *rel.begin() == "platform") continue;
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); n++) {
            std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, pattern))
                found.push_back(rel.string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    return found;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

} // namespace

TEST(Isolation, NoSystemHeaderOutsideThePlatform) {
    const std::regex header(
        R"(^\s*#\s*include\s*<(SDL|png|zlib|strings\.h|unistd\.h|fcntl\.h|dirent\.h|termios\.h|sys/|windows\.h))");
    std::vector<std::string> lines = LinesOutsidePlatform(header);
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}

// The case-blind comparisons are POSIX functions too.
TEST(Isolation, FilesAndCaseBlindNamesGoThroughThePlatform) {
    const std::regex call(R"((\b|::)(fopen|fdopen|freopen|strcasecmp|strncasecmp)\s*\(|::open\s*\()");
    std::vector<std::string> lines = LinesOutsidePlatform(call);
    EXPECT_TRUE(lines.empty()) << Joined(lines);
}
