// Option variables and their built-in defaults.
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

FILE *logfile = nullptr;
