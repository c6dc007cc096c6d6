#pragma once
// What the player loop asks of the immediate-mode GUI each frame: the text-mesh cache's garbage
// collection, the queued input events and the repaint. Until the GUI manager installs its own, a
// set of hooks that do nothing stands in; tests install recording versions. Every hook is pure, so
// an installed set cannot forget one and silently do nothing.

class GUIPlayerLoopHooks
{
public:
    virtual ~GUIPlayerLoopHooks() {}

    // Drops cached text meshes last used 6 or more frames ago.
    virtual void GarbageCollectTextMeshes() = 0;
    // Sends every queued input event to the OnGUI behaviours.
    virtual void ProcessInputEvents() = 0;
    // Clears the text-field input flag, then sends a repaint event to the OnGUI behaviours.
    virtual void Repaint() = 0;
};

GUIPlayerLoopHooks& GetGUIPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetGUIPlayerLoopHooks(GUIPlayerLoopHooks* hooks);
