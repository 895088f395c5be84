// Option variables, their built-in defaults, the option table and the two
// parsers it drives (command line and configuration file).
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "memory/memory.h"
#include "platform/system.h"
#include "zelk/options.h"
#include "zelk/zelk.h"

Bool Debug = 0;
Bool Quiet = 0;
Bool Quieter = 0;
Bool Expert = 0;
Bool SwapButtons = 0;
const char *MainWad = "HERETIC.WAD";
char **PatchWads = nullptr;
const char *CfgFile = "TALVERIN.INI";
int16_t InitialScale = 8;
int16_t VideoMode = 2;
const char *BGIDriver = "VESA";
Bool FakeCursor = 0;
Bool CirrusCursor = 0;
Bool Colour2 = 0;
Bool InfoShown = 1;
Bool AdditiveSelBox = 0;
int16_t SplitFactor = 8;
const char *DefaultWallTexture = "GRSTNPB";
const char *DefaultLowerTexture = "GRSTNPB";
const char *DefaultUpperTexture = "GRSTNPB";
const char *DefaultFloorTexture = "FLOOR03";
const char *DefaultCeilingTexture = "FLOOR03";
int16_t DefaultFloorHeight = 0;
int16_t DefaultCeilingHeight = 128;
Bool Select0 = 1;
Bool Reminder = 1;
const char *GameName = nullptr;
const char *EngineProgram = nullptr;
const char *EngineArgs = nullptr;
Bool PreciseNodes = 0;

// Stays null unless main opens it in debug mode, so test it before writing.
FILE *logfile = nullptr;

// The command-line parser takes the first entry whose short or long name
// matches, so the order of the entries matters.
OptDesc options[28] = {
    {"d", "debug", OPT_BOOLEAN, "Debug mode ON", "Debug mode OFF", &Debug},
    {"q", "quiet", OPT_BOOLEAN, "Quiet mode ON", "Quiet mode OFF", &Quiet},
    {"qq", "quieter", OPT_BOOLEAN, "Quieter mode ON", "Quieter mode OFF", &Quieter},
    {"e", "expert", OPT_BOOLEAN, "Expert mode ON", "Expert mode OFF", &Expert},
    {"sb", "swapbuttons", OPT_BOOLEAN, "Mouse buttons swapped", "Mouse buttons restored", &SwapButtons},
    {"w", "main", OPT_STRING, "Main WAD file", nullptr, &MainWad},
    {nullptr, "file", OPT_STRINGLIST, "Patch WAD file", nullptr, &PatchWads},
    {"pw", "pwad", OPT_STRINGACC, "Patch WAD file", nullptr, &PatchWads},
    {nullptr, "config", OPT_STRING, "Config file", nullptr, &CfgFile},
    {"z", "zoom", OPT_INTEGER, "Initial zoom factor", nullptr, &InitialScale},
    {"v", "video", OPT_INTEGER, "Default video mode", nullptr, &VideoMode},
    {nullptr, "bgi", OPT_STRING, "Default video driver", nullptr, &BGIDriver},
    {"fc", "fakecursor", OPT_BOOLEAN, "Fake cursor ON", "Fake cursor OFF", &FakeCursor},
    {"cc", "cirruscursor", OPT_BOOLEAN, "Cirrus hardware cursor ON", "Cirrus hardware cursor OFF",
     &CirrusCursor},
    {"c", "color2", OPT_BOOLEAN, "Alternate Things color set", "Normal Things color set", &Colour2},
    {"i", "infobar", OPT_BOOLEAN, "Info bar shown", "Info bar hidden", &InfoShown},
    {"a", "addselbox", OPT_BOOLEAN, "Additive selection box", "Select objects in box only", &AdditiveSelBox},
    {"sf", "splitfactor", OPT_INTEGER, "Split factor", nullptr, &SplitFactor},
    {nullptr, "walltexture", OPT_STRING, "Default wall texture", nullptr, &DefaultWallTexture},
    {nullptr, "lowertexture", OPT_STRING, "Default lower wall texture", nullptr, &DefaultLowerTexture},
    {nullptr, "uppertexture", OPT_STRING, "Default upper wall texture", nullptr, &DefaultUpperTexture},
    {nullptr, "floortexture", OPT_STRING, "Default floor texture", nullptr, &DefaultFloorTexture},
    {nullptr, "ceiltexture", OPT_STRING, "Default ceiling texture", nullptr, &DefaultCeilingTexture},
    {nullptr, "floorheight", OPT_INTEGER, "Default floor height", nullptr, &DefaultFloorHeight},
    {nullptr, "ceilheight", OPT_INTEGER, "Default ceiling height", nullptr, &DefaultCeilingHeight},
    {"s0", "select0", OPT_BOOLEAN, "Select 0 by default", "No default selection", &Select0},
    {nullptr, "reminder1", OPT_BOOLEAN, nullptr, nullptr, &Reminder},
    {nullptr, nullptr, OPT_END, nullptr, nullptr, nullptr},
};

namespace {

// The choice of the game and the game engine of test play are options of
// their own, read by both parsers after the table above.
OptDesc GameOptions[4] = {
    {nullptr, "game", OPT_STRING, "Game", nullptr, &GameName},
    {nullptr, "engine", OPT_STRING, "Game engine", nullptr, &EngineProgram},
    {nullptr, "engineargs", OPT_STRING, "Game engine arguments", nullptr, &EngineArgs},
    {nullptr, nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// The entry of the table named by name, or its end entry: on the command
// line (shortnames) by its short or long name, in the configuration file by
// its long name.
const OptDesc *FindIn(const OptDesc *table, const char *name, bool shortnames) {
    const OptDesc *o;
    for (o = table; o->opt_type != OPT_END; o++) {
        if (shortnames && o->short_name && PlatformCompareNoCase(name, o->short_name) == 0) break;
        if (o->long_name && PlatformCompareNoCase(name, o->long_name) == 0) break;
    }
    return o;
}

// The precise node builder's switch: an option of its own too, after the
// game's.
OptDesc PreciseOptions[2] = {
    {nullptr, "precisenodes", OPT_BOOLEAN, "Precise nodes ON", "Precise nodes OFF", &PreciseNodes},
    {nullptr, nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const OptDesc *FindOption(const char *name, bool shortnames) {
    const OptDesc *o = FindIn(options, name, shortnames);
    if (o->opt_type != OPT_END) return o;
    o = FindIn(GameOptions, name, shortnames);
    return o->opt_type != OPT_END ? o : FindIn(PreciseOptions, name, shortnames);
}

// The variables that the configuration file or the command line set, so that
// the game's defaults leave them alone.
const void *Given[32];
int NumGiven = 0;

void MarkGiven(const OptDesc *o) {
    if (OptionGiven(o->data_ptr) || NumGiven == static_cast<int>(sizeof Given / sizeof Given[0])) return;
    Given[NumGiven++] = o->data_ptr;
}

// A decimal number as the C library's atoi reads it (leading blanks, a sign,
// digits up to the first non-digit, none gives 0), keeping the low 16 bits
// of the value however long the number is.
int16_t OptionInteger(const char *s) {
    while (std::isspace(static_cast<unsigned char>(*s)))
        s++;
    // Only one sign is taken: "+-5" stops at the second sign and gives 0.
    bool negative = false;
    if (*s == '-' || *s == '+') negative = (*s++ == '-');
    uint32_t v = 0;
    // Unsigned arithmetic wraps without undefined behaviour and keeps the low 16 bits right:
    // "70000" ends as 70000 - 65536 = 4464.
    while (*s >= '0' && *s <= '9')
        v = v * 10u + uint32_t(*s++ - '0');
    // Negating modulo 2^32 also keeps the low bits: "-1" becomes 0xffffffff, then 0xffff, which is
    // -1 as an int16_t.
    if (negative) v = 0u - v;
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xffffu));
}

// The reminder1 entry has no messages, so a null text must print nothing.
void PrintMessage(const char *msg) {
    if (msg) std::printf("%s.\n", msg);
}

void PrintLabel(const char *label, const char *value) {
    if (label) std::printf("%s: %s.\n", label, value);
}

void SetInteger(const OptDesc *o, const char *value) {
    int16_t v = OptionInteger(value);
    *static_cast<int16_t *>(o->data_ptr) = v;
    // Prints the stored value, not the text given, so a number that was cut to 16 bits shows as
    // such.
    if (o->msg_if_true) std::printf("%s: %d.\n", o->msg_if_true, v);
}

// Strings from the configuration file live until the program ends, even
// when the command line replaces them; this list keeps every one of them.
char **ConfigCopies = nullptr;

// Copies text out of the parser's line buffer, which the next line overwrites, and records the
// copy so that ForgetConfigFileStrings can free it.
char *CopyOf(const char *s) {
    size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(GetFarMemory(static_cast<uint32_t>(n)));
    std::memcpy(c, s, n);
    AppendItemToList(&ConfigCopies, c);
    return c;
}

// The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The longest value a string option takes from the configuration file: a
// default texture fills an 8-character name field; every other string
// option names a file.
size_t LongestValue(const OptDesc *o) {
    const void *textures[] = {&DefaultWallTexture, &DefaultLowerTexture, &DefaultUpperTexture,
                              &DefaultFloorTexture, &DefaultCeilingTexture};
    for (const void *t : textures)
        if (o->data_ptr == t) return 8;
    return PlatformLongestFileName();
}

size_t LongestWord(const char *s) {
    size_t longest = 0;
    while (*s) {
        size_t n = 0;
        while (s[n] && !IsBlank(s[n]))
            n++;
        if (n > longest) longest = n;
        s += n;
        while (IsBlank(*s))
            s++;
    }
    return longest;
}

// Reads one line, whatever its length, with its line end; false at the end
// of the file.  A comment is passed over without being kept: only its "#"
// is returned.
bool ReadConfigLine(FILE *f, std::string &line) {
    line.clear();
    int c = std::getc(f);
    if (c == EOF) return false;
    if (c == '#') {
        while (c != EOF && c != '\n')
            c = std::getc(f);
        line.push_back('#');
        return true;
    }
    while (c != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
        c = std::getc(f);
    }
    return true;
}

} // namespace

Bool OptionGiven(const void *variable) {
    for (int i = 0; i < NumGiven; i++)
        if (Given[i] == variable) return TRUE;
    return FALSE;
}

void ForgetGivenOptions() {
    NumGiven = 0;
}

// Stores the pointer itself, so the item must outlive the list. The array is kept ended by a null
// pointer, which is how its length is found again on each call.
void AppendItemToList(char ***list, char *item) {
    size_t n = 0;
    if (!*list)
        *list = static_cast<char **>(GetFarMemory(2 * sizeof(char *)));
    else {
        // With three items n stops at 3 and the array grows to 5 slots: the three, the new one and
        // the null.
        while ((*list)[n])
            n++;
        *list = static_cast<char **>(ResizeFarMemory(*list, static_cast<uint32_t>((n + 2) * sizeof(char *))));
    }
    (*list)[n] = item;
    (*list)[n + 1] = nullptr;
}

void ParseCommandLineOptions(int argc, char *argv[]) {
    while (argc > 0) {
        char *arg = argv[0];
        if (arg[0] != '-' && arg[0] != '+') ProgError("options must start with '-' or '+'");
        if (std::strcmp(arg, "-?") == 0 || PlatformCompareNoCase(arg, "-h") == 0 ||
            PlatformCompareNoCase(arg, "-help") == 0 || PlatformCompareNoCase(arg, "--help") == 0) {
            Usage(stdout);
            std::fflush(stdout);
            std::exit(0);
        }
        const OptDesc *o = FindOption(arg + 1, true);
        if (o->opt_type == OPT_END) ProgError("invalid argument: \"%s\"", arg);
        MarkGiven(o);
        switch (o->opt_type) {
        case OPT_BOOLEAN:
            if (arg[0] == '-') {
                *static_cast<Bool *>(o->data_ptr) = 1;
                PrintMessage(o->msg_if_true);
            } else {
                *static_cast<Bool *>(o->data_ptr) = 0;
                PrintMessage(o->msg_if_false);
            }
            break;
        case OPT_INTEGER:
            if (argc < 2) ProgError("missing argument after \"%s\"", arg);
            argv++, argc--;
            SetInteger(o, argv[0]);
            break;
        case OPT_STRING:
            if (argc < 2) ProgError("missing argument after \"%s\"", arg);
            argv++, argc--;
            *static_cast<const char **>(o->data_ptr) = argv[0];
            PrintLabel(o->msg_if_true, argv[0]);
            break;
        case OPT_STRINGACC:
            if (argc < 2) ProgError("missing argument after \"%s\"", arg);
            argv++, argc--;
            AppendItemToList(static_cast<char ***>(o->data_ptr), argv[0]);
            PrintLabel(o->msg_if_true, argv[0]);
            break;
        case OPT_STRINGLIST:
            if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '+')
                ProgError("missing argument after \"%s\"", arg);
            while (argc > 1 && argv[1][0] != '-' && argv[1][0] != '+') {
                argv++, argc--;
                AppendItemToList(static_cast<char ***>(o->data_ptr), argv[0]);
                PrintLabel(o->msg_if_true, argv[0]);
            }
            break;
        default:
            ProgError("unknown option type (BUG!)");
        }
        argv++, argc--;
    }
}

// Option variables and PatchWads may still point at these copies, so call this only when nothing
// will read them again. Clearing the list makes a second call do nothing.
void ForgetConfigFileStrings() {
    if (!ConfigCopies) return;
    for (char **p = ConfigCopies; *p; p++)
        FreeFarMemory(*p);
    FreeFarMemory(ConfigCopies);
    ConfigCopies = nullptr;
}

void ParseConfigFileOptions(const char *filename) {
    FILE *f = PlatformOpenFile(filename, "r");
    if (!f) {
        std::printf("Warning: Configuration file not found (%s)\n", filename);
        return;
    }
    PlatformFileGuard closer(f);
    std::string text;
    while (ReadConfigLine(f, text)) {
        char *line = text.data();
        // Lines written on DOS end in CR LF; take them as the DOS text mode
        // delivers them, without the CR.
        size_t len = std::strlen(line);
        if (len >= 2 && line[len - 2] == '\r' && line[len - 1] == '\n') {
            line[len - 2] = '\n';
            line[--len] = '\0';
        }
        if (line[0] == '#' || len < 2) continue;
        if (line[len - 1] == '\n') line[--len] = '\0';

        char *p = line;
        while (IsBlank(*p))
            p++;
        char *name = p;
        while (*p && *p != '=' && !IsBlank(*p))
            p++;
        if (!*p) ProgError("invalid line in %s (ends prematurely)", filename);
        if (IsBlank(*p)) {
            *p++ = '\0';
            while (IsBlank(*p))
                p++;
            if (*p != '=') ProgError("invalid line in %s (no '=')", filename);
        }
        *p++ = '\0';
        while (IsBlank(*p))
            p++;
        char *value = p;

        const OptDesc *o = FindOption(name, false);
        if (o->opt_type == OPT_END) ProgError("Invalid option in %s: \"%s\"", filename, name);
        MarkGiven(o);
        switch (o->opt_type) {
        case OPT_BOOLEAN:
            if (!PlatformCompareNoCase(value, "yes") || !PlatformCompareNoCase(value, "true") ||
                !PlatformCompareNoCase(value, "on") || !PlatformCompareNoCase(value, "1")) {
                *static_cast<Bool *>(o->data_ptr) = 1;
                PrintMessage(o->msg_if_true);
            } else if (!PlatformCompareNoCase(value, "no") || !PlatformCompareNoCase(value, "false") ||
                       !PlatformCompareNoCase(value, "off") || !PlatformCompareNoCase(value, "0")) {
                *static_cast<Bool *>(o->data_ptr) = 0;
                PrintMessage(o->msg_if_false);
            } else
                ProgError("invalid value for option %s: \"%s\"", name, value);
            break;
        case OPT_INTEGER:
            SetInteger(o, value);
            break;
        case OPT_STRING: {
            if (std::strlen(value) > LongestValue(o))
                ProgError("invalid line in %s (value too long)", filename);
            char *copy = CopyOf(value);
            *static_cast<const char **>(o->data_ptr) = copy;
            PrintLabel(o->msg_if_true, copy);
            break;
        }
        case OPT_STRINGACC: {
            if (std::strlen(value) > LongestValue(o))
                ProgError("invalid line in %s (value too long)", filename);
            char *copy = CopyOf(value);
            AppendItemToList(static_cast<char ***>(o->data_ptr), copy);
            PrintLabel(o->msg_if_true, copy);
            break;
        }
        case OPT_STRINGLIST:
            if (LongestWord(value) > LongestValue(o))
                ProgError("invalid line in %s (value too long)", filename);
            while (*value) {
                char *word = value;
                while (*value && !IsBlank(*value))
                    value++;
                if (*value) *value++ = '\0';
                while (IsBlank(*value))
                    value++;
                char *copy = CopyOf(word);
                AppendItemToList(static_cast<char ***>(o->data_ptr), copy);
                PrintLabel(o->msg_if_true, copy);
            }
            break;
        default:
            ProgError("unknown option type (BUG!)");
        }
    }
}
