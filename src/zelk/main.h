// The entry point of the talverin program, main() in main.cpp.  It starts
// every module and so sits above all of them, apart from the shell's low
// services in zelk.h that every module uses; this header gives main.cpp a
// module of its own.  Nothing but main.cpp includes it.
#pragma once
