// File names as the prompt and the file-name dialog give them: DOS names,
// upper case, folders separated by backslashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/system.h"
#include "support/wadwriter.h"

TEST(Files, BackslashesSeparateFoldersWhateverTheCase) {
    std::string dir = fixture::TempDir("files");
    std::filesystem::create_directories(dir + "/levels");
    fixture::WriteFile(dir + "/levels/old.wad", fixture::Bytes(3, 7));

    // An existing file in a folder, named with backslashes and in upper case.
    FILE *f = PlatformOpenFile((dir + "\\LEVELS\\OLD.WAD").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PlatformFileSize(f), 3);
    std::fclose(f);
    EXPECT_TRUE(PlatformSameFile((dir + "\\LEVELS\\OLD.WAD").c_str(), (dir + "/levels/old.wad").c_str()));

    // A new file goes into the folder, not into a file whose name holds the
    // backslash.
    f = PlatformOpenFile((dir + "\\LEVELS\\NEW.WAD").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(dir + "/levels/NEW.WAD"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/LEVELS\\NEW.WAD"));
    EXPECT_FALSE(std::filesystem::exists(dir + "\\LEVELS\\NEW.WAD"));

    // Renaming and removing take the same names.
    EXPECT_EQ(PlatformRename((dir + "\\LEVELS\\NEW.WAD").c_str(), (dir + "\\LEVELS\\NEW.BAK").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/levels/NEW.BAK"));
    EXPECT_EQ(PlatformRemove((dir + "\\LEVELS\\NEW.BAK").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/levels/NEW.BAK"));
    std::filesystem::remove_all(dir);
}

TEST(Files, TemporaryFileOpensAgainByItsStoredName) {
    std::string name;
    FILE *f = PlatformCreateTempFile("{TALVER}", name);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(name.find("{TALVER}"), std::string::npos);
    const char data[] = "swapped records";
    ASSERT_EQ(std::fwrite(data, 1, sizeof data, f), sizeof data);
    std::fclose(f);

    f = PlatformOpenTempFile(name.c_str());
    ASSERT_NE(f, nullptr);
    char back[sizeof data] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, f), sizeof back);
    EXPECT_STREQ(back, data);
    std::fclose(f);

    EXPECT_EQ(std::remove(name.c_str()), 0);
    EXPECT_EQ(PlatformOpenTempFile(name.c_str()), nullptr);
}

// Only ASCII letters fold: "[" and "{", "@" and "`" lie 32 apart as the two
// cases of a letter do, but stay different characters.
TEST(Files, NamesCompareWithoutCase) {
    struct Case {
        const char *a, *b;
        size_t n; // 0: the whole strings
        int sign;
    };
    const Case cases[] = {
        {"heretic.wad", "HERETIC.WAD", 0, 0},
        {"-Help", "-help", 0, 0},
        {"abc", "ABD", 0, -1},
        {"ABD", "abc", 0, 1},
        {"a", "AB", 0, -1},
        {"", "", 0, 0},
        {"[", "{", 0, -1},
        {"@", "`", 0, -1},
        {"E1M1xxxx", "e1m1YYYY", 4, 0},
        {"STARTAN3", "startan2", 8, 1},
        {"FLOOR4_8", "floor4_8", 8, 0},
        {"SKY1", "sky1\0zz", 8, 0},
    };
    for (const Case &c : cases) {
        int r = c.n ? PlatformCompareNoCaseN(c.a, c.b, c.n) : PlatformCompareNoCase(c.a, c.b);
        int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
        EXPECT_EQ(sign, c.sign) << '"' << c.a << "\" against \"" << c.b << "\" n " << c.n;
    }
}
