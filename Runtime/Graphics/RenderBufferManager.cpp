/*
 * Hands out render textures for short use and takes them back for reuse. GetTempBuffer first looks
 * among the returned textures for an exact match and makes a new one only when none fits;
 * ReleaseTempBuffer moves a texture back, and GarbageCollect, run once a frame, ages the returned
 * ones out. The pool keeps instance IDs, not pointers, so a texture destroyed elsewhere resolves
 * to null and is passed over. An ID moves between the taken set and the free list and is never put
 * in both.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include <algorithm>
#include <memory>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
std::unique_ptr<RenderBufferManager> gManager;
// Textures idle longer than this many frames are destroyed.
const int kMaxIdleFrames = 15;
// Hide flags of temporary textures: not saved.
const int kTempBufferHideFlags = 4;

RenderTexture* ResolveRenderTexture(int instanceID)
{
    return PPtr<RenderTexture>::FromInstanceID(instanceID).Resolve();
}

// An ID whose object is already gone is ignored, so stale pool entries can be dropped the same way
// as live ones.
void DestroyTexture(int instanceID)
{
    if (RenderTexture* rt = ResolveRenderTexture(instanceID))
        Object::DestroyAndDelete(rt);
}

// A request described as the texture's awake will leave it, so that a request matches the
// textures it made before (sizes raised to 1, power-of-two rounding, square cube maps).
void NormaliseRequest(int& width, int& height, bool isCubemap, bool isPowerOfTwo)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (isPowerOfTwo)
    {
        width = RenderTexture::RoundToNearestPowerOfTwo(width);
        height = RenderTexture::RoundToNearestPowerOfTwo(height);
    }
    // Squaring comes after the rounding, in the order Awake uses; a different result here would
    // make the lookup miss textures made for the same request.
    if (isCubemap)
        height = width;
}
}  // namespace

void RenderBufferManager::StaticInitialize()
{
    if (!gManager)
        gManager.reset(new RenderBufferManager());
}

// Drops only the manager and its ID lists. The textures are destroyed by Cleanup, which has to run
// before this while the IDs are still known.
void RenderBufferManager::StaticDestroy()
{
    gManager.reset();
}

RenderBufferManager& GetRenderBufferManager()
{
    RenderBufferManager::StaticInitialize();
    return *gManager;
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  bool isCubemap, bool isPowerOfTwo)
{
    // Textures store the resolved format, so the default has to be resolved before the comparison
    // below.
    if (colorFormat == kRTFormatDefault && GetGfxDevicePtr())
        colorFormat = GetGfxDevice().GetDefaultRTFormat();
    if (width < 1 || height < 1)
    {
        if (isCubemap)
            return nullptr;
        Camera* camera = RenderManager::GetCurrentCamera();
        if (!camera)
            return nullptr;
        const Rectf rect = camera->GetScreenViewportRect();
        // Only -1 takes the camera's size, rounded to the nearest pixel (639.6 gives 640). Other
        // values below 1 stay as they are and become 1 in NormaliseRequest.
        if (width == -1)
            width = int(unsigned(rect.width + 0.5f));
        if (height == -1)
            height = int(unsigned(rect.height + 0.5f));
    }
    else if (isCubemap && (!IsPowerOfTwo(unsigned(width)) || width != height))
        return nullptr;
    NormaliseRequest(width, height, isCubemap, isPowerOfTwo);

    for (std::list<std::pair<int, int>>::iterator it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* rt = ResolveRenderTexture(it->second);
        if (!rt || rt->GetDepthFormat() != depthFormat || rt->GetColorFormat() != colorFormat ||
            rt->IsCubemap() != isCubemap || rt->IsPowerOfTwo() != isPowerOfTwo || rt->GetWidth() != width ||
            rt->GetHeight() != height)
            continue;
        m_Taken.insert(it->second);
        m_Free.erase(it);
        // The last user may have changed the sampling settings; they go back to the state a new
        // texture has after Reset.
        rt->GetSettings().Reset();
        rt->GetSettings().m_WrapMode = kTexWrapClamp;
        return rt;
    }

    ++m_CreatedCount;
    RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic()));
    if (!rt)
        return nullptr;
    rt->Reset();
    rt->SetIsPowerOfTwo(isPowerOfTwo);
    rt->SetHideFlags(kTempBufferHideFlags);
    rt->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetCubemap(isCubemap);
    // Awake comes after the setters because it normalises the size and lists the texture. The
    // surfaces are not made yet; SetActive creates them on first use.
    rt->Awake(kInstantiateOrCreateFromCodeAwake);
    m_Taken.insert(rt->GetInstanceID());
    return rt;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* rt)
{
    if (!rt)
        return;
    const int id = rt->GetInstanceID();
    // Erasing doubles as the ownership check: a second release of the same texture finds no ID and
    // is refused, which keeps duplicates out of the free list.
    if (m_Taken.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    m_Free.push_back(std::make_pair(m_CurrentFrame, id));
}

void RenderBufferManager::GarbageCollect()
{
    ++m_CurrentFrame;
    for (std::list<std::pair<int, int>>::iterator it = m_Free.begin(); it != m_Free.end();)
    {
        // A texture returned in frame 10 is kept through frame 25 (age 15) and destroyed in frame
        // 26.
        if (m_CurrentFrame - it->first > kMaxIdleFrames || it->first > m_CurrentFrame)
        {
            DestroyTexture(it->second);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    for (int id : m_Taken)
        DestroyTexture(id);
    m_Taken.clear();
    for (const std::pair<int, int>& entry : m_Free)
        DestroyTexture(entry.second);
    m_Free.clear();
}
