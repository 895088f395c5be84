// The PC speaker: a square-wave tone, delays and silence.
#pragma once

void SpeakerTone(int freq);
void SpeakerOff();
// Waits msec milliseconds (no wait in the headless back end).
void PlatformDelay(int msec);
