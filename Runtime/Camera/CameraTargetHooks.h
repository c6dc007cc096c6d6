#pragma once
// What cameras ask of render textures: whether a camera's target texture can be drawn into, and
// making it (or the back buffer) the current target. Render textures answer by default; tests may
// put their own answers in.

class CameraTargetHooks
{
public:
    virtual ~CameraTargetHooks() {}

    // The object of that instance ID is a render texture a camera can draw into.
    virtual bool IsRenderTarget(int textureInstanceID) = 0;
    // The pixel size of a render target; false when the texture is not one.
    virtual bool GetTargetSize(int textureInstanceID, int& width, int& height) = 0;
    // Makes the texture current (0: the back buffer); cubeFace -1 unless the target is a cube map.
    virtual void SetActiveTarget(int textureInstanceID, int cubeFace) = 0;
};

CameraTargetHooks& GetCameraTargetHooks();
// Null restores the default. The hooks are not owned.
void SetCameraTargetHooks(CameraTargetHooks* hooks);
