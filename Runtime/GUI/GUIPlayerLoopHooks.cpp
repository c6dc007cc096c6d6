#include "Runtime/GUI/GUIPlayerLoopHooks.h"

namespace
{
// Without a GUI manager there is no OnGUI behaviour to call and no GUI text to cache.
class NoGUIHooks : public GUIPlayerLoopHooks
{
public:
    void GarbageCollectTextMeshes() override {}
    void ProcessInputEvents() override {}
    void Repaint() override {}
};

NoGUIHooks gDefaultHooks;
GUIPlayerLoopHooks* gHooks = &gDefaultHooks;
}

GUIPlayerLoopHooks& GetGUIPlayerLoopHooks()
{
    return *gHooks;
}

void SetGUIPlayerLoopHooks(GUIPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
