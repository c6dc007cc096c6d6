#pragma once
// PlayerLoop: one frame of the game, every subsystem's per-frame work in one fixed order (time,
// loading, input, fixed steps, scripts, animation, networking, audio, rendering, end of frame),
// and the frame statistics that the shell's present step reads.

#include <cstdint>

// Host-clock ticks spent in the frame's phases; zeroed at the start of every frame but the first.
struct PlayerFrameStatistics
{
    std::uint64_t fixedBehaviourTime;  // FixedUpdate passes of all fixed steps
    std::uint64_t physicsTime;         // the physics manager's fixed steps
    std::uint64_t behaviourTime;       // Update and LateUpdate passes
    std::uint64_t delayedCallTime;     // every delayed-call update of the frame
    std::uint64_t skinningTime;        // device check and skinned meshes before rendering
    std::uint64_t animationTime;       // every animation update (fixed and per frame)
    std::uint64_t renderTime;          // the whole rendering block
    std::uint32_t fixedStepCount;      // fixed steps this frame, whether or not the world plays
};

// Runs one frame; always true, also when refused because it is already running.
bool PlayerLoop(bool batchMode, bool performRendering);
PlayerFrameStatistics* GetPlayerFrameStatistics();
// Tells the screen manager whether the mouse lies inside the screen (edges included).
void UpdateCursorInsideWindow();

// Tests: the next frame counts as the first again and the statistics start from zero.
void ResetPlayerLoopForTesting();
