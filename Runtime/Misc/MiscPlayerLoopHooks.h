#pragma once
// What the player loop asks of the loading and screenshot code beside it: the preload manager's
// main-thread step (integrating background loads, finishing level loads) and the pending
// screenshot. The defaults run the preload manager's update and the screenshot capture; tests
// install recording versions.

class MiscPlayerLoopHooks
{
public:
    virtual ~MiscPlayerLoopHooks() {}

    virtual void UpdatePreloadManager();
    // Takes any pending screenshot from the frame just rendered.
    virtual void UpdateCaptureScreenshot();
};

MiscPlayerLoopHooks& GetMiscPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetMiscPlayerLoopHooks(MiscPlayerLoopHooks* hooks);
