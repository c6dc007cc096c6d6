#pragma once
// What cameras ask of render textures: whether a camera's target texture can be drawn into, and
// making it (or the back buffer) the current target. Until render textures install theirs, no
// texture is a target, so every camera draws to the back buffer.

class CameraTargetHooks
{
public:
    virtual ~CameraTargetHooks() {}

    // The object of that instance ID is a render texture a camera can draw into.
    virtual bool IsRenderTarget(int textureInstanceID) { return false; }
    // The pixel size of a render target; false when the texture is not one.
    virtual bool GetTargetSize(int textureInstanceID, int& width, int& height) { return false; }
    // Makes the texture current (0: the back buffer); cubeFace -1 unless the target is a cube map.
    virtual void SetActiveTarget(int textureInstanceID, int cubeFace) {}
};

CameraTargetHooks& GetCameraTargetHooks();
// Null restores the default. The hooks are not owned.
void SetCameraTargetHooks(CameraTargetHooks* hooks);
