// File names as the prompt and the file-name dialog give them: DOS names,
// upper case, folders separated by backslashes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

TEST(Files, WhyANameCannotTakeANewFile) {
    std::string dir = fixture::TempDir("files");
    namespace fs = std::filesystem;
    fs::create_directory(dir + "/folder.wad");
    ASSERT_EQ(::mkfifo((dir + "/fifo.wad").c_str(), 0600), 0);
    // A link to nothing is found by its exact name only.
    ASSERT_EQ(::symlink("nowhere/x.wad", (dir + "/DANGLING.WAD").c_str()), 0);
    fixture::WriteFile(dir + "/old.wad", fixture::Bytes(3, 7));
    fixture::WriteFile(dir + "/ro.wad", fixture::Bytes(3, 7));
    ::chmod((dir + "/ro.wad").c_str(), 0444);
    fs::create_directory(dir + "/locked");
    ::chmod((dir + "/locked").c_str(), 0555);
    bool root = ::geteuid() == 0; // root may write any file and any folder
    const struct {
        std::string name;
        int problem;
    } cases[] = {
        {dir + "\\OLD.WAD", PLATFORM_FILE_OK},
        {dir + "\\NEW.WAD", PLATFORM_FILE_OK},
        {dir + "\\FOLDER.WAD", PLATFORM_FILE_FOLDER},
        {dir + "\\FOLDER.WAD\\", PLATFORM_FILE_FOLDER},
        {dir + "\\FIFO.WAD", PLATFORM_FILE_SPECIAL}, // never opened, so nothing blocks
        {"/DEV/NULL", PLATFORM_FILE_SPECIAL},
        {dir + "\\DANGLING.WAD", PLATFORM_FILE_DANGLING},
        {dir + "\\NOSUCH\\NEW.WAD", PLATFORM_FILE_NO_FOLDER},
        {dir + "\\OLD.WAD\\NEW.WAD", PLATFORM_FILE_NO_FOLDER},
        {dir + "\\RO.WAD", PLATFORM_FILE_READ_ONLY}, // the mode bits rule, for root too
        {dir + "\\LOCKED\\NEW.WAD", root ? PLATFORM_FILE_OK : PLATFORM_FILE_NOT_CREATED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatformCheckFileBeside(c.name.c_str()), c.problem) << c.name;
    // Trying leaves nothing behind.
    std::set<std::string> names;
    for (auto &e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"folder.wad", "fifo.wad", "DANGLING.WAD", "old.wad", "ro.wad",
                                            "locked"}));
    EXPECT_TRUE(fs::is_empty(dir + "/locked"));
    EXPECT_TRUE(fs::is_empty(dir + "/folder.wad"));
    ::chmod((dir + "/locked").c_str(), 0755);
    fs::remove_all(dir);
}

TEST(Files, ReplacingAFileKeepsTheOldOneAsBackup) {
    namespace fs = std::filesystem;
    const fixture::Bytes oldbytes(5, 1), newbytes(9, 2), stale(2, 3);
    const struct {
        const char *what;
        bool bakfolder; // the backup name is a folder holding a file
        int result;
    } cases[] = {
        {"an older backup is replaced", false, 0},
        {"a backup name that cannot be freed", true, PLATFORM_BACKUP_NOT_DELETED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = fixture::TempDir("files");
        std::string target = dir + "/MY.WAD", bak = dir + "/MY.BAK";
        fixture::WriteFile(target, oldbytes);
        if (c.bakfolder) {
            fs::create_directory(bak);
            fixture::WriteFile(bak + "/KEEP", stale);
        } else {
            fixture::WriteFile(bak, stale);
        }
        FILE *reader = PlatformOpenFile(target.c_str(), "rb"); // the open WAD
        ASSERT_NE(reader, nullptr);
        std::string tempname, realtarget;
        FILE *f = PlatformCreateFileBeside(target.c_str(), tempname, realtarget);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(newbytes.data(), 1, newbytes.size(), f), newbytes.size());
        EXPECT_EQ(PlatformReplaceFileKeepingOld(f, tempname, realtarget, (dir + "\\my.bak").c_str()),
                  c.result);
        EXPECT_FALSE(fs::exists(tempname));
        if (c.result == 0) {
            EXPECT_EQ(fixture::ReadFile(target), newbytes);
            EXPECT_EQ(fixture::ReadFile(bak), oldbytes);
        } else {
            EXPECT_EQ(fixture::ReadFile(target), oldbytes);
            EXPECT_EQ(fixture::ReadFile(bak + "/KEEP"), stale);
        }
        // The stream still reads the old file, under whatever name it has.
        fixture::Bytes got(oldbytes.size() + 1);
        std::rewind(reader);
        EXPECT_EQ(std::fread(got.data(), 1, got.size(), reader), oldbytes.size());
        got.resize(oldbytes.size());
        EXPECT_EQ(got, oldbytes);
        std::fclose(reader);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
            << "only MY.WAD and MY.BAK";
        fs::remove_all(dir);
    }
}

// Files closed for later: nothing replaces a target before the commit; the
// commit puts every one in place; one that cannot take its name is removed
// and the others still go in place; a fatal error's discard removes them
// all and leaves nothing for a later commit.
TEST(Files, FilesClosedForLaterGoInPlaceTogether) {
    namespace fs = std::filesystem;
    const fixture::Bytes oldbytes(5, 1);
    std::string dir = fixture::TempDir("files");
    fs::create_directory(dir + "/sub");
    // The last target is a folder holding a file: no rename can replace it.
    const std::vector<std::string> targets = {dir + "/A.WAD", dir + "/sub/B.WAD", dir + "/NEW.WAD",
                                              dir + "/FOLDER.WAD"};
    auto begin = [&](size_t k, bool last) {
        std::string tempname, realtarget;
        FILE *f = PlatformCreateFileBeside(targets[k].c_str(), tempname, realtarget);
        EXPECT_NE(f, nullptr) << targets[k];
        if (!f) return std::string();
        // Some are synced early, as talverin-bsp does, before they are filled.
        if (k % 2 == 0) PlatformSyncFileEarly(f);
        const fixture::Bytes bytes(10 + k, uint8_t(k + 2));
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size() / 2, f), bytes.size() / 2);
        // The disk may start on the first half while the rest is made.
        PlatformStartWriting(f);
        EXPECT_EQ(std::fwrite(bytes.data() + bytes.size() / 2, 1, bytes.size() - bytes.size() / 2, f),
                  bytes.size() - bytes.size() / 2);
        if (last) {
            // The folder takes the target's place only now: the file beside
            // it was made for a file.
            fs::create_directory(targets[k]);
            fixture::WriteFile(targets[k] + "/KEEP", oldbytes);
        }
        EXPECT_EQ(PlatformCloseFileForLater(f, tempname, realtarget), 0);
        return tempname;
    };
    auto stage = [&](bool withfolder) {
        fixture::WriteFile(targets[0], oldbytes);
        fixture::WriteFile(targets[1], oldbytes);
        fs::remove(targets[2]);
        fs::remove_all(targets[3]);
        std::vector<std::string> temps;
        for (size_t k = 0; k < (withfolder ? 4u : 3u); k++)
            temps.push_back(begin(k, k == 3));
        // Complete and closed, and still nothing replaced.
        EXPECT_EQ(fixture::ReadFile(targets[0]), oldbytes);
        EXPECT_EQ(fixture::ReadFile(targets[1]), oldbytes);
        EXPECT_FALSE(fs::exists(targets[2]));
        for (const std::string &t : temps)
            EXPECT_TRUE(fs::exists(t)) << t;
        return temps;
    };

    std::vector<std::string> temps = stage(false);
    EXPECT_EQ(PlatformCommitFiles(), 0);
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(fixture::ReadFile(targets[k]), fixture::Bytes(10 + k, uint8_t(k + 2))) << targets[k];
        EXPECT_FALSE(fs::exists(temps[k]));
    }
    EXPECT_EQ(PlatformCommitFiles(), 0) << "nothing left to commit";

    temps = stage(true);
    EXPECT_EQ(PlatformCommitFiles(), -1);
    for (size_t k = 0; k < 3; k++)
        EXPECT_EQ(fixture::ReadFile(targets[k]), fixture::Bytes(10 + k, uint8_t(k + 2))) << targets[k];
    EXPECT_EQ(fixture::ReadFile(targets[3] + "/KEEP"), oldbytes);
    for (const std::string &t : temps)
        EXPECT_FALSE(fs::exists(t)) << t;

    temps = stage(false);
    PlatformDiscardUnfinishedFiles();
    for (const std::string &t : temps)
        EXPECT_FALSE(fs::exists(t)) << t;
    EXPECT_EQ(PlatformCommitFiles(), 0);
    EXPECT_EQ(fixture::ReadFile(targets[0]), oldbytes);
    EXPECT_FALSE(fs::exists(targets[2]));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
        << "only A.WAD and sub";
    fs::remove_all(dir);
}
