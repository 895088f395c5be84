// The banner, the help text of the command line and the welcome box.
#include <cstring>

#include "zelk/zelk.h"

// Writes fixed text to the stream the caller passes, which stays open, and checks no write errors.
// The banner, welcome box and option help share no state, so they can be called in any order.
void Credits(FILE *where) {
    // The version reads 0.1.0 unless the build defines TALVERIN_VERSION before the shared header
    // is included.
    std::fprintf(where, "%s version %s, a level editor and WAD utility for Heretic.\n", TALVERIN_NAME,
                 TALVERIN_VERSION);
    std::fprintf(where, "Written by the TALVERIN developers.\n");
}

void FunnyMessage(FILE *where) {
    // The size must match the number of strings: a missing one would leave a null pointer for the
    // %s below. Keep each string within 75 characters, because %-75s pads but does not cut, and a
    // longer one would push the right bar out.
    static const char *const lines[6] = {
        "Welcome to TALVERIN!  This is a poweful utility and, like all good tools,",
        "it comes with its user's manual.  Please print and read ZELK.TXT if you",
        "want to discover all the features of this program.  If you are new to TVR,",
        "the tutorial will show you how to build your first level.",
        "",
        "Hint: you can easily disable this message.  Read the docs carefully...",
    };
    // 78 visible columns plus the terminator: a star, 76 dashes at indexes 1 to 76, and a star.
    // This equals the text rows, 2 + 75 + 1.
    char border[79];
    border[0] = '*';
    std::memset(border + 1, '-', 76);
    border[77] = '*';
    border[78] = '\0';
    std::fprintf(where, "\n%s\n", border);
    // "| ", the text padded to column 77, and "|" in column 78.
    for (const char *l : lines)
        std::fprintf(where, "| %-75s|\n", l);
    std::fprintf(where, "%s\n", border);
}

// This text is written by hand and does not read the options table, so a changed option must be
// updated there, in the synopsis and in its own line.
void Usage(FILE *where) {
    std::fprintf(where, "Usage:\n");
    std::fprintf(where, "TALVERIN [-w <main_wad_file>] [-d] [-sb] [-c] [-q] [-qq] [-e] [-a] [-i] [-z <zoom>] "
                        "[-bgi <driver>] [-v <mode>] [-fc] [-config <ini_file>] [-pw <pwad_file>] "
                        "[-file <pwad_files>...]\n");
    std::fprintf(where,
                 "   -w    Gives the name of the main wad file (also -main).  Default is HERETIC.WAD\n");
    std::fprintf(where, "   -d    Enter debug mode (also -debug).\n");
    std::fprintf(where, "   -c    Use the alternate Things color set (also -color2).\n");
    std::fprintf(where, "   -q    Suppresses some sounds (also -quiet).\n");
    std::fprintf(where, "   -qq   Suppresses all sounds (also -quieter).\n");
    std::fprintf(where, "   -e    Stops prompts for confirmation (also -expert).\n");
    std::fprintf(where, "   -a    To have an additive selection box (also -addselbox).\n");
    std::fprintf(where, "   -i    Show the info bar in the editors (also -infobar).\n");
    std::fprintf(where, "   -z    Set the initial zoom factor for the editors (also -zoom).\n");
    std::fprintf(where, "   -v    Set the default video mode number (also -video).\n");
    std::fprintf(where, "   -bgi  Set the default video driver (*.BGI file).\n");
    std::fprintf(where, "   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n");
    std::fprintf(where, "   -sb   Swaps the mouse buttons (also -swapbuttons).\n");
    std::fprintf(where, "   -pw   To add one patch wad file to be loaded; may be repeated (also -pwad).\n");
    std::fprintf(where, "   -file To add a list of patch wad files to be loaded.\n");
    std::fprintf(where, "   -config Gives the name of the config file.\n");
    // For booleans "-" stores 1 and "+" stores 0, so "+" can undo a true value from the
    // configuration file, which is applied earlier.
    std::fprintf(where, "Put a '+' instead of a '-' before boolean options to reverse their effect.\n");
}
