// The hooks by which the low layers reach the program without knowing it:
// the handlers that a fatal error runs, the swapper's release when memory
// runs short, the end of the program when the input script fails, and the
// screen and speaker that saves and beeps use.
#pragma once

// Every program that edits or shows (talverin, the tests, the fuzz targets,
// the benchmarks) calls it first thing, so that each gets the same release
// and rescue on a fatal error; calling it again changes nothing.  It only
// stores function pointers, so it may run from a static initializer.  A
// batch program calls InstallBatchHooks (zelk/batchhooks) instead.
void InstallHooks();
