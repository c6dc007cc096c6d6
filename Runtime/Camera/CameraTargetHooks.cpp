#include "Runtime/Camera/CameraTargetHooks.h"

namespace
{
CameraTargetHooks gBackBufferOnly;
CameraTargetHooks* gHooks = &gBackBufferOnly;
}  // namespace

CameraTargetHooks& GetCameraTargetHooks()
{
    return *gHooks;
}

void SetCameraTargetHooks(CameraTargetHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gBackBufferOnly;
}
