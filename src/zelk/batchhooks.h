// The hooks of a program that edits nothing and shows nothing
// (talverin-bsp): what a fatal error releases, without the rescue, the test
// play, the undo history, the screen or the speaker, so that such a program
// links none of them.
#pragma once

// InstallHooks (zelk/hooks) for talverin-bsp: it marks each level changed
// only so that it is rebuilt, so a level it holds is nobody's unsaved work;
// it has no test play, undo history, texture names or input script; saves
// take the batch behaviour of levels/saveui and sounds are silent.  A fatal
// error first puts in place the levels saved complete before it
// (SaveLevelsDeferred, levels/save).  A program calls one of the two.
void InstallBatchHooks();
