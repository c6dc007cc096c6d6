#pragma once
// What the player loop asks of the immediate-mode GUI each frame: the text-mesh cache's garbage
// collection, the queued input events and the repaint. Until the GUI manager installs its own,
// the default hooks do nothing; tests install recording versions.

class GUIPlayerLoopHooks
{
public:
    virtual ~GUIPlayerLoopHooks() {}

    // Drops cached text meshes last used 6 or more frames ago.
    virtual void GarbageCollectTextMeshes() {}
    // Sends every queued input event to the OnGUI behaviours.
    virtual void ProcessInputEvents() {}
    // Clears the text-field input flag, then sends a repaint event to the OnGUI behaviours.
    virtual void Repaint() {}
};

GUIPlayerLoopHooks& GetGUIPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetGUIPlayerLoopHooks(GUIPlayerLoopHooks* hooks);
