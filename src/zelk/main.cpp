// Entry point of the TALVERIN program: options, WAD files, the prompt.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/system.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/hooks.h"
#include "zelk/main.h"
#include "zelk/options.h"
#include "zelk/prompt.h"
#include "zelk/zelk.h"

// After the fatal error of a main WAD that cannot be opened: how to name
// another, and where a free one comes from.
static void MainWadHint() {
    std::printf("Name the main WAD with -w FILE or main = FILE in %s; Debian's freedoom package has a free "
                "one.\n",
                CfgFile);
}

int main(int argc, char *argv[]) {
    InstallHooks();
    Credits(stdout);
    InitSwap();
    argc--, argv++;
    // The configuration file must be known before it is read, and it is read
    // before the rest of the command line so that the command line wins.
    for (int i = 0; i < argc - 1; i++)
        if (std::strcmp(argv[i], "-config") == 0) {
            CfgFile = argv[i + 1];
            break;
        }
    ParseConfigFileOptions(CfgFile);
    ParseCommandLineOptions(argc, argv);
    if (Debug) {
        logfile = PlatformOpenFile("TALVERIN.LOG", "a");
        if (!logfile) std::printf("Warning: Could not open log file \"%s\"", "TALVERIN.LOG");
        LogMessage(": Welcome to TALVERIN!\n");
    }
    if (Quieter) Quiet = 1;
    if (Reminder) FunnyMessage(stdout);
    if (!Exists(MainWad)) AtProgError(MainWadHint);
    OpenMainWad(MainWad);
    ChooseGame();
    if (PatchWads)
        for (char **p = PatchWads; *p; p++) {
            for (char *c = *p; *c; c++)
                *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            OpenPatchWad(*p);
        }
    CloseUnusedWadFiles();
    ReportGame();
    MainLoop();
    CloseWadFiles();
    LogMessage(": The end!\n\n\n");
    if (logfile) {
        std::fclose(logfile);
        logfile = nullptr;
    }
    return 0;
}
