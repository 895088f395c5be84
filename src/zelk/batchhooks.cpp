// What a fatal error releases in a batch program, in the order of the
// written shutdown (the editor's, zelk/hooks, less what such a program never
// holds).
#include "zelk/batchhooks.h"

#include "levels/levels.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

void InstallBatchHooks() {
    // Right after "error writing to file": which file, and why.
    AtProgError(ReportOutputFailure);
    AtProgError(ForgetLevelData);
    AtProgError(CloseWadFiles);
    InstallSwapper();
}
