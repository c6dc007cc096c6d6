/*
 * Creates the GUI's materials and clip texture on demand and publishes the clip rectangle to
 * shaders as a global matrix. The shared state keeps instance IDs rather than pointers and looks
 * them up at each use, so an object that has been destroyed is noticed and built anew at the next
 * request. Asking for a material that does not exist yet also builds the clip texture.
 */
#include "Runtime/GUI/GUIDrawing.h"

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kHideAndDontSave = 13;
const int kClipTextureSize = 16;

// An ID of 0 means not created yet.
struct GUIDrawingResources
{
    int clipTexture = 0;
    int clipMaterial = 0;
    int blitMaterial = 0;
    int textMaterial = 0;
    Rectf clipRect = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
};

GUIDrawingResources gResources;

// The cast is unchecked: the ID must belong to a T.
template <class T>
T* Resolve(int instanceID)
{
    Object* object = instanceID != 0 ? FindLoadedObject(instanceID) : nullptr;
    return object != nullptr ? static_cast<T*>(object) : nullptr;
}

// A ring one texel wide is transparent and the 14 x 14 texels inside it are opaque.
void FillClipTexel(std::uint8_t* pixel, int x, int y, int width, int height)
{
    const bool ring = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    pixel[0] = ring ? 0 : 255;
}

void BindClipTexture(Material& material)
{
    if (Texture2D* texture = GetGUIClipTexture())
        material.SetTexture(FastPropertyName("_GUIClipTexture"), texture);
}

// Stores the new ID through the reference. On failure it returns null and leaves the ID alone, so
// a later call tries again.
Material* GetOrCreateMaterial(int& instanceID, const char* shaderName)
{
    if (Material* existing = Resolve<Material>(instanceID))
        return existing;
    Shader* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetBuiltinResource(Shader::GetClassIDStatic(), shaderName));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideAndDontSave);
    if (material == nullptr)
        return nullptr;
    // The texture has to exist before it can be bound to the new material.
    InitializeGUIClipTexture();
    BindClipTexture(*material);
    instanceID = material->GetInstanceID();
    return material;
}
} // namespace

void InitializeGUIClipTexture()
{
    if (Resolve<Texture2D>(gResources.clipTexture) != nullptr)
        return;
    Texture2D* texture = CreateBuiltinTexture2D(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, &FillClipTexel);
    if (texture == nullptr)
        return;
    // Clamping makes points outside the rectangle read the transparent ring, and nearest filtering
    // keeps the edge hard instead of fading across a texel.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    gResources.clipTexture = texture->GetInstanceID();
    if (ShaderForm::PropertySheet* global = ShaderForm::GetGlobalProperties())
        global->SetTexture(FastPropertyName("_GUIClipTexture"), texture);
    // Publishes the stored rectangle, which may have been set while there were no global
    // properties to receive it.
    SetGUIClipRect(gResources.clipRect);
}

Texture2D* GetGUIClipTexture()
{
    return Resolve<Texture2D>(gResources.clipTexture);
}

Material* GetGUIClipMaterial()
{
    return GetOrCreateMaterial(gResources.clipMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUIBlitMaterial()
{
    return GetOrCreateMaterial(gResources.blitMaterial, "Internal-GUITextureBlit.shader");
}

Material* GetGUITextMaterial()
{
    return GetOrCreateMaterial(gResources.textMaterial, "Internal-GUITextureClipText.shader");
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // An empty (or unusable) rectangle maps every point onto the transparent corner texel.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
    {
        matrix.Get(0, 0) = 0.0f;
        matrix.Get(1, 1) = 0.0f;
        matrix.Get(0, 3) = 0.0f;
        matrix.Get(1, 3) = 0.0f;
        return matrix;
    }
    // Maps the rectangle onto 1/16 to 15/16, the opaque inside of a 16-texel texture, so these
    // constants depend on kClipTextureSize. For x = 100 and width 200 the scale is 0.004375 and
    // the offset -0.375: 100 gives 0.0625 and 300 gives 0.9375.
    matrix.Get(0, 0) = 0.875f / rect.width;
    matrix.Get(0, 3) = 0.0625f - 0.875f * rect.x / rect.width;
    matrix.Get(1, 1) = 0.875f / rect.height;
    matrix.Get(1, 3) = 0.0625f - 0.875f * rect.y / rect.height;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    gResources.clipRect = rect;
    if (ShaderForm::PropertySheet* global = ShaderForm::GetGlobalProperties())
        global->SetMatrix(FastPropertyName("_GUIClipTextureMatrix"), CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GetGUIClipRect()
{
    return gResources.clipRect;
}

void ResetGUIDrawingResources()
{
    // Destroys nothing. The clip rectangle returns to its default too, but shaders keep the old
    // matrix until a rectangle is next set or the texture is rebuilt.
    gResources = GUIDrawingResources();
}
