// What a fatal error releases, in the order of the written shutdown.
#include "zelk/hooks.h"

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/testplay.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "memory/memory.h"
#include "swapmem/swapmem.h"
#include "undo/undo.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// Back to the text screen, after a moment, so that the message can be read.
void LeaveGraphics() {
    if (GfxMode) {
        PlatformDelay(1000);
        TermGfx();
    }
}

void RescueLevel() {
    RescueLevelData();
}

[[noreturn]] void InputFailed(const char *message) {
    ProgError("%s", message);
}

void Install(bool rescue) {
    AtProgError(LeaveGraphics, true);
    // Right after "error writing to file": which file, and why.
    AtProgError(ReportOutputFailure);
    // The work in memory goes to a rescue file before the level is released.
    if (rescue) AtProgError(RescueLevel);
    AtProgError(ForgetTestPlayFile);
    AtProgError(ForgetLevelData);
    // The undo history holds copies of the level's records.
    AtProgError(ForgetUndoHistory);
    AtProgError(ForgetWTextureNames);
    AtProgError(ForgetFTextureNames);
    AtProgError(CloseWadFiles);
    InstallSwapper();
    // The undo history gives its memory back before an allocation fails.
    SetSpareMemoryHandler(ReleaseUndoMemory);
    PlatformSetInputFailure(InputFailed);
}

} // namespace

void InstallHooks() {
    Install(true);
}

void InstallBatchHooks() {
    Install(false);
}
