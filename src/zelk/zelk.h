// Program shell: option variables, fatal errors, log file, sounds and the
// command prompt.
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

// The open log file in debug mode, else null.
extern FILE *logfile;

[[noreturn]] void ProgError(const char *errstr, ...) TVR_PRINTF(1, 2);
void LogMessage(const char *logstr, ...) TVR_PRINTF(1, 2);
void Beep();
void PlaySound(int16_t freq, int16_t msec);
