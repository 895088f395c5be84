// What a fatal error releases in a batch program, in the order of the
// written shutdown (the editor's, zelk/hooks, less what such a program never
// holds).
#include "zelk/batchhooks.h"

#include "levels/levels.h"
#include "levels/save.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// The levels saved before the fatal error are complete: they go in place as
// they would have at the end (the one being written is removed afterwards).
void CommitCompleteLevels() {
    CommitSavedLevels();
}

} // namespace

void InstallBatchHooks() {
    AtProgError(CommitCompleteLevels, true);
    // Right after "error writing to file": which file, and why.
    AtProgError(ReportOutputFailure);
    AtProgError(ForgetLevelData);
    AtProgError(CloseWadFiles);
    InstallSwapper();
}
