// The test program installs the program's hooks before any test runs, as
// every program's main does first thing: a fatal error in a test then
// releases and rescues what the program would, and allocations that fail
// make the swapper release memory.
#include "zelk/hooks.h"

namespace {

[[maybe_unused]] const bool Installed = (InstallHooks(), true);

} // namespace
