#pragma once
// The vertex-lit loop: draws one render object list with fixed-function lighting. Every pass of
// every record becomes an entry; entries sort by queue, then opaque ones first passes first and
// nearest first, transparent ones farthest first; each is drawn with the level's ambient light, up
// to eight vertex lights chosen for its object and its lightmap.

#include <vector>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

void RunVertexLitLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque);
