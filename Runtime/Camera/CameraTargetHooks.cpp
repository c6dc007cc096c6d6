/*
 * Answers cameras' questions about target textures by resolving instance IDs to render textures,
 * behind one replaceable global hook object. Callers reach it through GetCameraTargetHooks, whose
 * result is a valid object even after the setter was given null.
 */
#include "Runtime/Camera/CameraTargetHooks.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// Render textures answer: a camera's target is one when render textures work on this device.
class RenderTextureTargets : public CameraTargetHooks
{
public:
    bool IsRenderTarget(int textureInstanceID) override
    {
        // The ID is resolved last, so 0 or a device without working render textures skips the
        // lookup.
        return textureInstanceID != 0 && RenderTexture::IsEnabled() && Resolve(textureInstanceID) != nullptr;
    }

    bool GetTargetSize(int textureInstanceID, int& width, int& height) override
    {
        if (!IsRenderTarget(textureInstanceID))
            return false;
        RenderTexture* rt = Resolve(textureInstanceID);
        width = rt->GetWidth();
        height = rt->GetHeight();
        return true;
    }

    void SetActiveTarget(int textureInstanceID, int cubeFace) override
    {
        // An ID that fails the test ends up like 0: a null texture with face -1, which selects the
        // back buffer.
        RenderTexture* rt = IsRenderTarget(textureInstanceID) ? Resolve(textureInstanceID) : nullptr;
        RenderTexture::SetActive(rt, rt != nullptr && rt->IsCubemap() ? cubeFace : -1, 0);
    }

private:
    static RenderTexture* Resolve(int instanceID) { return PPtr<RenderTexture>::FromInstanceID(instanceID).Resolve(); }
};

RenderTextureTargets gRenderTextureTargets;
CameraTargetHooks* gHooks = &gRenderTextureTargets;
}  // namespace

CameraTargetHooks& GetCameraTargetHooks()
{
    return *gHooks;
}

void SetCameraTargetHooks(CameraTargetHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gRenderTextureTargets;
}
