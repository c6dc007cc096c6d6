#pragma once
// The vertex-lit forward loop: turns a camera's visible renderers into one entry per material
// pass, sorts them (opaque queues front to back, transparent ones back to front, first passes
// before later ones within a queue) and draws each with the level's ambient light and up to
// eight vertex lights chosen for the object.

#include <vector>

class Camera;
class Renderer;

void RenderVertexLit(Camera& camera, const std::vector<Renderer*>& visible);

// The queue at and below which objects are opaque.
enum { kLastOpaqueQueue = 2500 };
