/*
 * Runs a camera's chain of post-processing filters and draws the full-screen quads that copy
 * images between targets. Prepare borrows a pooled texture for the scene; once the scene is drawn,
 * DoRender passes it through the filters in list order and gives the borrowed textures back.
 * m_TemporaryTarget links the two calls and is null while nothing is borrowed. Blit and BlitCopy
 * use no filter state, so they work without an ImageFilters object.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kBlitCopyShaderName = "Internal-BlitCopy.shader";
const int kHideAndDontSave = 13;

// Made once; held by ID so that a teardown that destroys every object leaves nothing dangling.
PPtr<Material> gCopyMaterial;

// Answers null when the built-in shader can't be found; Blit then returns before it touches the
// active target. If the material has been destroyed, the ID no longer resolves and the next call
// makes a new one.
Material* GetCopyMaterial()
{
    if (Material* material = gCopyMaterial.Resolve())
        return material;
    Shader* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetBuiltinResource(Shader::GetClassIDStatic(), kBlitCopyShaderName));
    if (shader)
        gCopyMaterial = Material::CreateMaterial(shader, kHideAndDontSave);
    return gCopyMaterial.Resolve();
}

// GL devices render into textures the right way up: an image grabbed or drawn upside down is
// marked with a negative vertical texel size, which later readers undo.
void MakeTexelSizeUpright(Texture& texture)
{
    if (texture.GetTexelSizeY() < 0.0f)
        texture.SetTexelSize(texture.GetTexelSizeX(), -texture.GetTexelSizeY());
}

// Takes the pointer by reference to null it, so releasing the same variable again does nothing and
// no texture goes back to the pool twice.
void ReleaseTemporary(RenderTexture*& rt)
{
    if (rt)
        GetRenderBufferManager().ReleaseTempBuffer(rt);
    rt = nullptr;
}
}  // namespace

ImageFilters::~ImageFilters()
{
    ReleaseTemporary(m_TemporaryTarget);
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    const int order = filter.order ? filter.order(filter.object) : 0;
    std::vector<ImageFilter>::iterator at = m_Filters.begin();
    // Searches from the back for the last filter whose order is not above the new one. With orders
    // 0, 5, 5, 10, a new 5 stops at index 2 and goes in at index 3. If every order is higher, or
    // the list is empty, the filter goes to the front. A filter without an order function counts
    // as 0.
    for (size_t i = m_Filters.size(); i-- > 0;)
    {
        const ImageFilter& other = m_Filters[i];
        if ((other.order ? other.order(other.object) : 0) <= order)
        {
            at = m_Filters.begin() + i + 1;
            break;
        }
    }
    m_Filters.insert(at, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter> kept;
    for (const ImageFilter& entry : m_Filters)
        if (!(entry == filter))
            kept.push_back(entry);
    m_Filters.swap(kept);
}

bool ImageFilters::AreSupported()
{
    return RenderTexture::IsEnabled() && gGraphicsCaps.hasRenderToTexture;
}

void ImageFilters::Prepare(bool force)
{
    if (!AreSupported() || (!HasImageFilters() && !force))
        return;
    // A target left by a render that never reached its filters goes back first.
    ReleaseTemporary(m_TemporaryTarget);
    // Depth is needed here because the scene itself is drawn into this target; the spare in
    // DoRender only receives full-screen images and goes without.
    m_TemporaryTarget = GetTemporaryFilterTarget(true);
}

void ImageFilters::DoRender(RenderTexture* finalTarget, bool copyWhenEmpty)
{
    if (!AreSupported())
    {
        ReleaseTemporary(m_TemporaryTarget);
        return;
    }
    // With three filters, the first reads the camera's target T and writes a new spare A, the
    // second reads A and writes T, and the third reads T and writes finalTarget. A single filter
    // needs no spare at all.
    RenderTexture* source = m_TemporaryTarget;
    RenderTexture* spare = nullptr;
    // A filter may add or remove filters of this camera: run the list as it stood.
    const std::vector<ImageFilter> filters = m_Filters;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const bool last = i + 1 == filters.size();
        RenderTexture* destination = finalTarget;
        if (!last)
        {
            if (!spare)
                spare = GetTemporaryFilterTarget(false);
            destination = spare;
        }
        filters[i].render(filters[i].object, source, destination);
        if (source)
            MakeTexelSizeUpright(*source);
        if (!last)
        {
            // The image just read becomes the next target to overwrite, and the one just written
            // becomes the next input.
            spare = source;
            source = destination;
        }
    }
    if (copyWhenEmpty && filters.empty() && m_TemporaryTarget)
        BlitCopy(m_TemporaryTarget, finalTarget);

    // Both pooled textures still held go back: the camera's target and the spare of the ping-pong.
    if (spare && spare != m_TemporaryTarget)
        ReleaseTemporary(spare);
    // After an even number of filters the last input is the borrowed spare; after an odd number it
    // is the camera's own target, which is released once, below. The tests keep either from going
    // back twice and keep finalTarget out of the pool.
    if (source && source != m_TemporaryTarget && source != finalTarget)
        ReleaseTemporary(source);
    ReleaseTemporary(m_TemporaryTarget);
}

void ImageFilters::ReleaseTemporaryTarget()
{
    ReleaseTemporary(m_TemporaryTarget);
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination, Material* material, int pass)
{
    if (!material)
        return;
    RenderTexture::SetActive(destination, -1, 0);
    // A negative vertical texel size marks an upside-down source, which the quad undoes by
    // flipping V. Without a source the material draws with the textures it already has, unflipped.
    bool flip = false;
    if (source)
    {
        static const FastPropertyName mainTex("_MainTex");
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source);
        flip = source->GetTexelSizeY() < 0.0f;
    }
    // The full-screen projection replaces the device's matrices, so they are saved first.
    SavedDeviceMatrices saved;
    LoadFullScreenOrthoMatrix();

    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material->SetPass(i);
            DrawFullScreenQuad(flip);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material->SetPass(pass);
        DrawFullScreenQuad(flip);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

void ImageFilters::BlitCopy(Texture* source, RenderTexture* destination)
{
    Blit(source, destination, GetCopyMaterial(), -1);
}

RenderTexture* GetTemporaryFilterTarget(bool withDepth)
{
    RenderTexture* rt = GetRenderBufferManager().GetTempBuffer(-1, -1, withDepth ? kDepthFormat24 : kDepthFormatNone,
                                                               kRTFormatARGB32, false, false);
    // Clears a flip mark the pooled texture may carry, so that the first reader doesn't turn the
    // image over.
    if (rt)
        MakeTexelSizeUpright(*rt);
    return rt;
}

void DrawFullScreenQuad(bool flip)
{
    const float f = flip ? 1.0f : 0.0f;
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1, 1, 1, 1);
    // Each corner is x, y, u, v. Unflipped, the bottom edge (y 0) has v 0 and the top v 1; with f
    // at 1 the two swap.
    const float corners[4][4] = {{0, 0, 0, f}, {0, 1, 0, 1 - f}, {1, 1, 1, 1 - f}, {1, 0, 1, f}};
    for (const float* c : corners)
    {
        device.ImmediateTexCoordAll(c[2], c[3], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();
}
