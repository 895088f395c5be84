// The hooks by which the low layers reach the program without knowing it:
// the handlers that a fatal error runs, the swapper's release when memory
// runs short, and the end of the program when the input script fails.
#pragma once

// Every program (talverin, the tests, the fuzz targets, the benchmarks)
// calls it first thing, so that each gets the same release and
// rescue on a fatal error; calling it again changes nothing.  It only stores
// function pointers, so it may run from a static initializer.
void InstallHooks();
// The same for a program that edits nothing (talverin-bsp), without the
// rescue: it marks each level changed only so that it is rebuilt, so a
// level it holds is nobody's unsaved work.  A program calls one of the two.
void InstallBatchHooks();
