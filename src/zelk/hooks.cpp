// What a fatal error releases, in the order of the written shutdown, and
// the editor's screen and speaker for the layers that cannot name them.
#include "zelk/hooks.h"

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/savescreen.h"
#include "levels/testplay.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "memory/memory.h"
#include "menus/menus.h"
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

// A tone on the speaker for its time, then silence.
void SpeakerSound(int16_t freq, int16_t msec) {
    SpeakerTone(freq);
    PlatformDelay(msec);
    SpeakerOff();
}

void ScreenMessage(const char *text) {
    DisplayMessage(-1, -1, "%s", text);
}

} // namespace

void InstallHooks() {
    AtProgError(LeaveGraphics, true);
    // Right after "error writing to file": which file, and why.
    AtProgError(ReportOutputFailure);
    // The work in memory goes to a rescue file before the level is released.
    AtProgError(RescueLevel);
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
    // Saves draw their progress and questions; beeps sound.
    InstallSaveScreen();
    SetSoundOutput(SpeakerSound);
    SetProgressMessageOutput(ScreenMessage);
}
