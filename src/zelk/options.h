// The option parsers: the configuration file and the command line fill the
// option variables of zelk.h.  They copy strings into allocated memory, so
// they sit above the allocators (which end the program through ProgError).
#pragma once

#include "zelk/zelk.h"

void ParseConfigFileOptions(const char *filename);
// Releases the copies of configuration-file strings that the option
// variables point to; for programs that read configuration files again and
// again (the fuzz targets), after they have reset those variables.
void ForgetConfigFileStrings();
// argc and argv without the program name.
void ParseCommandLineOptions(int argc, char *argv[]);
// Whether the configuration file or the command line set the option
// variable (the address of one of the option variables).
Bool OptionGiven(const void *variable);
// Forgets which options were given, for programs that parse options again
// and again (tests, fuzz targets).
void ForgetGivenOptions();
// Appends item (the pointer itself) to the null-terminated list *list.
void AppendItemToList(char ***list, char *item);
