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
