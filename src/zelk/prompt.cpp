// The command prompt of the text mode.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edit/edit.h"
#include "platform/system.h"
#include "textures/textures.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/prompt.h"
#include "zelk/zelk.h"

namespace {

// Reads one line into a buffer of 120 characters: at most 119 are kept, the
// rest of a longer line is dropped.  False at the end of the input.
bool ReadLine(char line[120]) {
    // The prompt ends without a newline, so it could stay in the buffer while the program waits
    // for input.
    std::fflush(stdout);
    int c, n = 0;
    // Tells an empty line from the end of input. A last line without a newline still counts as a
    // line.
    bool any = false;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        // Characters past the limit are read but not stored, so the tail of a long line is not
        // taken for the next command.
        if (n < 119) line[n++] = static_cast<char>(c);
    }
    // A script written on DOS ends its lines in CR LF.
    if (n > 0 && line[n - 1] == '\r') n--;
    line[n] = '\0';
    return any;
}

// Only the space character separates words; a tab stays inside its word. Runs of spaces count as
// one gap, so a file name containing a space cannot be given.
std::vector<std::string> SplitWords(const char *line) {
    std::vector<std::string> words;
    const char *p = line;
    while (*p) {
        while (*p == ' ')
            p++;
        const char *start = p;
        while (*p && *p != ' ')
            p++;
        // After trailing spaces start and p meet at the terminator, and no empty word is added.
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

// A decimal number as atoi reads it; no digits give 0, and numbers beyond
// the range of an int stay beyond the range of any episode or level.
int WordNumber(const std::string &word) {
    const char *s = word.c_str();
    while (std::isspace(static_cast<unsigned char>(*s)))
        s++;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = (*s++ == '-');
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        // Clamping after each digit keeps the next multiplication well within long long.
        // "99999999999" ends as INT_MAX, which the range checks of EditCommand refuse.
        if (v > INT_MAX) v = INT_MAX;
    }
    return static_cast<int>(negative ? -v : v);
}

// Two names are one file when they are equal ignoring case or when they
// reach the same file on disk (./HERETIC.WAD and HERETIC.WAD).
bool SameFileName(const char *a, const char *b) {
    return PlatformCompareNoCase(a, b) == 0 || PlatformSameFile(a, b);
}

// Returns the record from the open list, not a copy, or null when no open file matches. Commands
// use it both to find a WAD and to refuse one as output.
WadPtr FindOpenWad(const char *name) {
    for (WadPtr w = WadFileList; w; w = w->next)
        if (SameFileName(w->filename, name)) return w;
    return nullptr;
}

// A directory entry has room for eight characters. InsertCommand also builds its output file name
// from this word by adding ".WAD".
bool ValidEntryName(const std::string &name) {
    return name.size() <= 8 && name.find('.') == std::string::npos;
}

// Every output file replaces an old one only when it is complete.
FILE *OpenOutput(const char *name) {
    FILE *f = OpenOutputFile(name);
    if (!f) ProgError("error opening output file \"%s\"", name);
    return f;
}

// The frame of a listing or dump written to a file: the banner, the text and
// an end line.
template <typename Body> void WriteListingFile(const char *name, Body body) {
    OutputFileGuard guard(OpenOutput(name));
    FILE *f = guard.get();
    Credits(f);
    body(f);
    std::fprintf(f, "\nEnd of file.\n");
    CloseOutputFile(guard.release());
}

// The listings must not replace a file the master directory still reads.
bool RefuseOpenWadOutput(const char *name) {
    // True means the message has been printed and the caller should just return.
    if (!FindOpenWad(name)) return false;
    std::printf("[File \"%s\" is opened and cannot be overwritten.]\n", name);
    return true;
}

void Help() {
    std::printf("?                                 -- to display this text\n");
    std::printf("B[uild] <WadFile>                 -- to build a new main WAD file\n");
    std::printf("C[reate] [episode [level]]        -- to create and edit a new (empty) level\n");
    std::printf("D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n");
    std::printf("E[dit] [episode [level]]          -- to edit a game level saving results to\n");
    std::printf("                                          a patch wad file\n");
    std::printf("G[roup] <WadFile>                 -- to group all patch wads in a file\n");
    std::printf("I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n");
    std::printf("L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n");
    std::printf("M[aster] [outfile]                -- to list the master directory\n");
    std::printf("Q[uit]                            -- to quit\n");
    std::printf("R[ead] <WadFile>                  -- to read a new wad patch file\n");
    std::printf("S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n");
    std::printf("V[iew] [SpriteName]               -- to display the sprites\n");
    std::printf("W[ads]                            -- to display the open wads\n");
    std::printf("X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n");
}

// Treats the first record of the list as the main WAD and the rest as patches.
void ShowWads() {
    WadPtr w = WadFileList;
    if (!w) return;
    std::printf("%-20s  IWAD  (Main wad file)\n", w->filename);
    for (w = w->next; w; w = w->next) {
        // Zero-filled, so a WAD with an empty directory fails the level test below and prints with
        // an empty name.
        char name[9] = "";
        if (w->dirsize > 0) EntryName(name, w->directory[0].name);
        // A patch is described by its first entry alone: "E2M3" reads as episode 2, level 3, and
        // other names are shown as they are.
        if (name[0] == 'E' && name[2] == 'M')
            std::printf("%-20s  PWAD  (Patch wad file for episode %c level %c)\n", w->filename, name[1],
                        name[3]);
        else
            std::printf("%-20s  PWAD  (Patch wad file for %s)\n", w->filename, name);
    }
}

void EditCommand(const std::vector<std::string> &words, Bool newlevel) {
    int episode = 0, level = 0;
    if (words.size() > 1) {
        episode = WordNumber(words[1]);
        if (episode < 1 || episode > 4) {
            std::printf("[Invalid game episode number (%s).]\n", words[1].c_str());
            return;
        }
    }
    if (words.size() > 2) {
        level = WordNumber(words[2]);
        if (level < 1 || level > 9) {
            std::printf("[Invalid game level number (%s).]\n", words[2].c_str());
            return;
        }
    }
    // An episode may have fewer levels: Heretic's fourth has one.
    if (episode > 0 && level > 0 && !IsGameLevel(episode, level)) {
        std::printf("[Invalid game episode and level numbers (%d) (%d)\n", episode, level);
        return;
    }
    EditLevel(episode, level, newlevel);
}

// Serves B with patchonly 0 and G with patchonly 1. An open WAD is refused as output because the
// entries to be written are still read from the open files.
void BuildCommand(const std::vector<std::string> &words, Bool patchonly) {
    if (words.size() < 2) {
        std::printf("[Wad file name argument missing.]\n");
        return;
    }
    const char *name = words[1].c_str();
    if (FindOpenWad(name)) {
        std::printf("[File \"%s\" is opened and cannot be overwritten.]\n", name);
        return;
    }
    BuildNewMainWad(name, patchonly);
}

void ListCommand(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        std::printf("[Wad file name argument missing.]\n");
        return;
    }
    // Only a WAD that is already open can be listed; the command does not open one.
    WadPtr wad = FindOpenWad(words[1].c_str());
    if (!wad) {
        std::printf("[Wad file \"%s\" is not open.]\n", words[1].c_str());
        return;
    }
    if (words.size() < 3) {
        ListFileDirectory(stdout, wad);
        return;
    }
    const char *out = words[2].c_str();
    if (RefuseOpenWadOutput(out)) return;
    std::printf("Outputting directory of \"%s\" to \"%s\".\n", wad->filename, out);
    // The same listing function serves screen and file; WriteListingFile adds the banner and the
    // end line.
    WriteListingFile(out, [wad](FILE *f) { ListFileDirectory(f, wad); });
}

void MasterCommand(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        ListMasterDirectory(stdout);
        return;
    }
    const char *out = words[1].c_str();
    if (RefuseOpenWadOutput(out)) return;
    std::printf("Outputting master directory to \"%s\".\n", out);
    WriteListingFile(out, [](FILE *f) { ListMasterDirectory(f); });
}

void DumpCommand(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        std::printf("[Object name argument missing.]\n");
        return;
    }
    // Points into words, which outlives the dump and the lambda that captures it.
    const char *entry = words[1].c_str();
    if (words.size() < 3) {
        DumpDirectoryEntry(stdout, entry);
        return;
    }
    const char *out = words[2].c_str();
    if (RefuseOpenWadOutput(out)) return;
    std::printf("Outputting directory entry data to \"%s\".\n", out);
    WriteListingFile(out, [entry](FILE *f) { DumpDirectoryEntry(f, entry); });
}

void ReadCommand(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        std::printf("[Wad file name argument missing.]\n");
        return;
    }
    std::string copy = words[1];
    // The same pair of calls main makes at startup: add the patch, then close the files that are
    // no longer used.
    OpenPatchWad(copy.c_str());
    CloseUnusedWadFiles();
}

// Checks the entry-name argument of S, I and X; false after a message.
bool CheckEntryArgument(const std::vector<std::string> &words, size_t index) {
    // The index is 1 for S and X, and 2 for I, where the raw file name comes first.
    if (words.size() <= index) {
        std::printf("[Object name argument missing.]\n");
        return false;
    }
    if (!ValidEntryName(words[index])) {
        std::printf("[Invalid object name.]\n");
        return false;
    }
    return true;
}

// S and X: the entry is looked up before the output is opened, so that a
// mistyped name leaves an existing file as it was.
void SaveCommand(const std::vector<std::string> &words, bool raw) {
    if (!CheckEntryArgument(words, 1)) return;
    if (words.size() < 3) {
        std::printf(raw ? "[Raw file name argument missing.]\n" : "[Wad file name argument missing.]\n");
        return;
    }
    const char *entry = words[1].c_str();
    const char *out = words[2].c_str();
    if (FindOpenWad(out)) {
        std::printf(raw ? "[You may not overwrite an opened Wad file with raw data.]\n"
                        : "[This Wad file is already in use.  You may not overwrite it.]\n");
        return;
    }
    std::printf("Saving directory entry data to \"%s\".\n", out);
    if (!FindMasterEntryIgnoringCase(entry)) {
        std::printf("[Entry not in master directory]\n");
        return;
    }
    OutputFileGuard guard(OpenOutput(out));
    if (raw)
        SaveEntryToRawFile(guard.get(), entry);
    else
        SaveDirectoryEntry(guard.get(), entry);
    CloseOutputFile(guard.release());
}

void InsertCommand(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        std::printf("[Raw file name argument missing.]\n");
        return;
    }
    if (!CheckEntryArgument(words, 2)) return;
    const char *rawname = words[1].c_str();
    const std::string &entry = words[2];
    FILE *raw = PlatformOpenFile(rawname, "rb");
    if (!raw) ProgError("error opening input file \"%s\"", rawname);
    PlatformFileGuard rawguard(raw);
    std::string out = entry + ".WAD";
    if (FindOpenWad(out.c_str())) {
        std::printf("[This Wad file is already in use (%s).  You may not overwrite it.]\n", out.c_str());
        return;
    }
    // The patch WAD would replace the raw file it is made from.
    if (SameFileName(rawname, out.c_str())) {
        std::printf("[The raw file is the output file (%s).  You may not overwrite it.]\n", out.c_str());
        return;
    }
    std::printf("Including new object %s in \"%s\".\n", entry.c_str(), out.c_str());
    OutputFileGuard guard(OpenOutput(out.c_str()));
    SaveEntryFromRawFile(guard.get(), raw, entry.c_str());
    rawguard.reset();
    CloseOutputFile(guard.release());
}

} // namespace

// Runs one command per line until Q or the end of input, then returns to main, which closes the
// WAD files and the log.
void MainLoop() {
    char input[120];
    for (;;) {
        std::printf("\n[? for help]> ");
        bool got = ReadLine(input);
        std::printf("\n");
        // The end of a piped script quits as Q does, rather than asking forever.
        if (!got) std::strcpy(input, "Q");
        // Converts the whole line, arguments included, so the comparisons below need only upper
        // case and file and entry names reach the commands in upper case.
        for (char *p = input; *p; p++)
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        std::vector<std::string> words = SplitWords(input);
        // A blank line gives no words, and words[0] below would not exist.
        if (words.empty()) {
            std::printf("[Please enter a command or ? for help.]\n");
            continue;
        }
        const std::string &c = words[0];
        // A command matches by its single letter or its full word; a part such as "EDI" is
        // unknown.
        if (c == "?")
            Help();
        else if (c == "B" || c == "BUILD")
            BuildCommand(words, 0);
        else if (c == "C" || c == "CREATE")
            EditCommand(words, 1);
        else if (c == "D" || c == "DUMP")
            DumpCommand(words);
        else if (c == "E" || c == "EDIT")
            EditCommand(words, 0);
        else if (c == "G" || c == "GROUP") {
            // Grouping needs the main WAD and at least one patch, hence a second record in the
            // list.
            if (!WadFileList || !WadFileList->next)
                std::printf("[You need at least two open wad files if you want to group them.]\n");
            else
                BuildCommand(words, 1);
        } else if (c == "I" || c == "INSERT")
            InsertCommand(words);
        else if (c == "L" || c == "LIST")
            ListCommand(words);
        else if (c == "M" || c == "MASTER")
            MasterCommand(words);
        else if (c == "Q" || c == "QUIT") {
            std::printf("Goodbye...\n");
            return;
        } else if (c == "R" || c == "READ")
            ReadCommand(words);
        else if (c == "S" || c == "SAVE")
            SaveCommand(words, false);
        else if (c == "V" || c == "VIEW")
            ViewSprites(words.size() > 1 ? words[1].c_str() : nullptr);
        else if (c == "W" || c == "WADS")
            ShowWads();
        else if (c == "X" || c == "XTRACT" || c == "EXTRACT")
            SaveCommand(words, true);
        else
            std::printf("[Unknown command \"%s\"!]\n", c.c_str());
    }
}
