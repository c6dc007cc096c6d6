#pragma once
// The renderers that cameras may draw: every enabled, visible renderer on an active game object
// joins when the pending updates are drained and leaves at once when it stops qualifying.
// Visibility is tracked per frame: a renderer culled by no camera for a whole frame hears
// "OnBecameInvisible" at the start of the next.

#include "Runtime/Utilities/IntrusiveList.h"

class Renderer;

class RendererScene
{
public:
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    void UpdateRendererBounds(Renderer& renderer);
    const IntrusiveList& GetRenderers() const { return m_Renderers; }
    int GetRendererCount() const { return int(m_Renderers.Size()); }

    // Frame steps: renderers not seen since the last frame become invisible; frames are counted.
    void BeginFrame();
    int GetFrame() const { return m_Frame; }

private:
    IntrusiveList m_Renderers;
    int m_Frame = 1;
};

RendererScene& GetRendererScene();
