// Program shell: option variables, fatal errors, log file and sounds, the
// low services that every module uses.  The option parsers are in
// zelk/options.h, the command prompt in zelk/prompt.h.
#pragma once

#include <cstdio>

#include "zelk/talverin.h"

// Option variables (defaults, then the configuration file, then the
// command line).
extern Bool Debug;
extern Bool Quiet;
extern Bool Quieter;
extern Bool Expert;
extern Bool SwapButtons;
extern const char *MainWad;
extern char **PatchWads;
extern const char *CfgFile;
extern int16_t InitialScale;
extern int16_t VideoMode;
extern const char *BGIDriver;
extern Bool FakeCursor;
extern Bool CirrusCursor;
extern Bool Colour2;
extern Bool InfoShown;
extern Bool AdditiveSelBox;
extern int16_t SplitFactor;
extern const char *DefaultWallTexture;
extern const char *DefaultLowerTexture;
extern const char *DefaultUpperTexture;
extern const char *DefaultFloorTexture;
extern const char *DefaultCeilingTexture;
extern int16_t DefaultFloorHeight;
extern int16_t DefaultCeilingHeight;
extern Bool Select0;
extern Bool Reminder;
// The option "game": "heretic", "doom" (any case) or null, when the main
// WAD decides.
extern const char *GameName;
// The options "engine" and "engineargs" of test play: the game engine
// (null: the game's own, see levels/testplay.h) and the words given to it
// after the level (null or blanks: none).
extern const char *EngineProgram;
extern const char *EngineArgs;
// The option "precisenodes": saving builds the nodes and the BLOCKMAP in the
// precise mode (nodes/nodes.h) instead of the written one.
extern Bool PreciseNodes;

// The open log file in debug mode, else null.
extern FILE *logfile;

[[noreturn]] void ProgError(const char *errstr, ...) TVR_PRINTF(1, 2);
// Null in the program.  A program that runs this code many times in one
// process (the fuzz targets) sets it: ProgError then calls it after printing
// and releasing, instead of ending the process.  It must not return; it
// throws back to the caller's loop.
extern void (*ProgErrorHook)();
// Registers a handler that ProgError runs before it ends the program, so
// that ProgError knows none of the modules it cleans up: each program
// registers the handlers of what it holds at start-up (InstallHooks).  They
// run in the order registered; those registered with before_message run
// before the message is printed (leaving graphics mode, so that it can be
// read), the others after it.  A handler registered again runs only once.
void AtProgError(void (*handler)(), bool before_message = false);
void LogMessage(const char *logstr, ...) TVR_PRINTF(1, 2);
void Beep();
void PlaySound(int16_t freq, int16_t msec);
// How Beep and PlaySound reach the speaker: play sounds freq Hz for msec
// milliseconds and returns when it is silent again.  The editor installs the
// platform's speaker (InstallHooks); without it a sound is silent and takes
// no time, as in talverin-bsp, which never sounds.
void SetSoundOutput(void (*play)(int16_t freq, int16_t msec));
// A one-line progress message that does not wait ("Reading data for level
// ..."): the editor installs its centred box on the screen (InstallHooks);
// without it nothing is shown.
void ProgressMessage(const char *fmt, ...) TVR_PRINTF(1, 2);
void SetProgressMessageOutput(void (*show)(const char *text));

// Option descriptors: one table drives both the command-line and the
// configuration-file parsers.
enum OptType : int16_t {
    OPT_BOOLEAN = 0,    // Bool: "-" or a true word sets 1, "+" or a false word 0
    OPT_INTEGER = 1,    // int16_t: decimal, low 16 bits kept
    OPT_STRING = 2,     // const char *
    OPT_STRINGACC = 3,  // list of strings, one item per occurrence
    OPT_STRINGLIST = 4, // list of strings, several items per occurrence
    OPT_END = 5,        // terminates the table
};

struct OptDesc {
    const char *short_name;   // after "-" or "+" on the command line, or null
    const char *long_name;    // command line and configuration key; null ends the table
    OptType opt_type;         // what data_ptr points to
    const char *msg_if_true;  // printed when a boolean is set; the label of other types
    const char *msg_if_false; // printed when a boolean is cleared
    void *data_ptr;           // the variable that receives the value
};

// The 27 options and the terminating entry.
extern OptDesc options[28];

void Usage(FILE *where);
void Credits(FILE *where);
void FunnyMessage(FILE *where);
