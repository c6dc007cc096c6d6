#pragma once
// The forward loop of devices with shader programs: objects whose shader has a forward subshader
// are lit by one base pass (main light, vertex lights and spherical-harmonics ambient) and one
// additive pass per extra pixel light; objects with only vertex-lit subshaders draw their vertex-lit
// passes with the same rules as the vertex-lit loop. Sorting, batching and queue callbacks are the
// vertex-lit loop's; additive passes are never batched.

#include <vector>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

void RunForwardShaderLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque,
                          bool breakBatches);
