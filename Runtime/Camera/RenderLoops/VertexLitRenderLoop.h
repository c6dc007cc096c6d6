#pragma once
// The vertex-lit loop: draws one render object list with fixed-function lighting. Each record
// draws with its shader's vertex-lit subshader for its lightmap state (none: not drawn), and each
// of that subshader's passes that serves the lightmap state and whose options the quality level
// offers becomes an entry; entries sort by queue, then opaque ones first passes first and nearest
// first, transparent ones farthest first; each is drawn with the level's ambient light, up to
// eight vertex lights chosen for its object and its lightmap.

#include <vector>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

void RunVertexLitLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque);
