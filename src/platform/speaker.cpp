// Silent speaker until the sound back end exists.
#include "platform/speaker.h"

#include <chrono>
#include <thread>

void SpeakerTone(int) {}
void SpeakerOff() {}
void PlatformDelay(int msec) {
    if (msec > 0) std::this_thread::sleep_for(std::chrono::milliseconds(msec));
}
