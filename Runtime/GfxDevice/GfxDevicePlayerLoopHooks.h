#pragma once
// What the player loop asks of the graphics device each frame: present the previous frame, clear
// the device's frame statistics, begin and end the frame, and whether the device can render. The
// default hooks forward to the global device; without one they do nothing and answer that the
// device cannot render. Tests install recording versions.

class GfxDevicePlayerLoopHooks
{
public:
    virtual ~GfxDevicePlayerLoopHooks() {}

    virtual void PresentFrame();
    virtual void ResetFrameStats();
    virtual void BeginFrame();
    virtual void EndFrame();
    // False while the device cannot render (lost).
    virtual bool IsValidState();
};

GfxDevicePlayerLoopHooks& GetGfxDevicePlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetGfxDevicePlayerLoopHooks(GfxDevicePlayerLoopHooks* hooks);
