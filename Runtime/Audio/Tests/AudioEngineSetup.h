#pragma once
// The engine the audio tests and the audio fuzz target run on: the classes (the filter and
// reverb-zone classes too), the message tables, and the time, delayed-call and player-settings
// managers, with a host clock the tests move.

// Once per process.
void SetUpAudioEngineOnce();

// The host clock the time manager reads.
void AdvanceTestClock(double seconds);
