// Internal calls of VemtaEngine.RenderTexture, Graphics, GUIText, GUITexture and LineRenderer.

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/Material.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// The managed DrawTextureArguments, field for field.
struct DrawTextureArguments
{
    // Managed code passes a pointer to this block, so the order and types of the fields are a
    // contract: a change on one side alone makes the later fields read from the wrong offsets.
    Rectf screenRect;
    // A raw managed reference, as is material below; Graphics_CUSTOM_DrawTexture turns both into
    // native objects before use.
    MonoObject* texture;
    Rectf sourceRect;
    std::int32_t leftBorder, rightBorder, topBorder, bottomBorder;
    // This is a ColorRGBA32, while the GUITexture and LineRenderer calls below exchange
    // ColorRGBAf; the two are not interchangeable in this layout.
    ColorRGBA32 color;
    MonoObject* material;
};

// Gives 0 when self does not resolve to a RenderTexture; the height call does the same.
int RenderTexture_CUSTOM_Internal_GetWidth(MonoObject* self)
{
    RenderTexture* rt = ObjectFromScriptingAs<RenderTexture>(self);
    return rt != nullptr ? rt->GetWidth() : 0;
}

int RenderTexture_CUSTOM_Internal_GetHeight(MonoObject* self)
{
    RenderTexture* rt = ObjectFromScriptingAs<RenderTexture>(self);
    return rt != nullptr ? rt->GetHeight() : 0;
}

// The arguments arrive in one struct by pointer. Both object references go through the optional
// resolver, and its results are passed to DrawGUITexture without a null test here.
void Graphics_CUSTOM_DrawTexture(const DrawTextureArguments* arguments)
{
    // static_cast checks nothing at run time, so the class ID given to the resolver must name the
    // same class as the cast.
    Texture* texture = static_cast<Texture*>(OptionalObjectFromScripting(arguments->texture, Texture::GetClassIDStatic()));
    Material* material =
        static_cast<Material*>(OptionalObjectFromScripting(arguments->material, Material::GetClassIDStatic()));
    DrawGUITexture(arguments->screenRect, texture, arguments->sourceRect, arguments->leftBorder,
                   arguments->rightBorder, arguments->topBorder, arguments->bottomBorder, arguments->color, material);
}

// Copies without a material. Source and destination are both optional and are resolved
// independently of each other.
void Graphics_CUSTOM_Internal_BlitCopy(MonoObject* source, MonoObject* destination)
{
    ImageFilters::BlitCopy(
        static_cast<Texture*>(OptionalObjectFromScripting(source, Texture::GetClassIDStatic())),
        static_cast<RenderTexture*>(OptionalObjectFromScripting(destination, RenderTexture::GetClassIDStatic())));
}

// Here the material is required, so it uses the plain resolver and a null result ends the call
// before any blit. Source and destination stay optional, as in the copy above, and pass is handed
// on unchanged.
void Graphics_CUSTOM_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass)
{
    Material* mat = ObjectFromScriptingAs<Material>(material);
    if (mat == nullptr)
        return;
    ImageFilters::Blit(
        static_cast<Texture*>(OptionalObjectFromScripting(source, Texture::GetClassIDStatic())),
        static_cast<RenderTexture*>(OptionalObjectFromScripting(destination, RenderTexture::GetClassIDStatic())), mat,
        pass);
}

// The managed text is converted only if self resolves to a GUIText.
void GUIText_Set_Custom_PropText(MonoObject* self, MonoString* text)
{
    if (GUIText* element = ObjectFromScriptingAs<GUIText>(self))
        element->SetText(StringFromScripting(text));
}

// The colour is returned through the pointer instead of as a return value. If self does not
// resolve, *value is left untouched and the caller keeps whatever it held before.
void GUITexture_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    if (GUITexture* element = ObjectFromScriptingAs<GUITexture>(self))
        *value = element->GetColor();
}

void GUITexture_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (GUITexture* element = ObjectFromScriptingAs<GUITexture>(self))
        element->SetColor(*value);
}

// This and the other LineRenderer calls share one pattern: resolve self, then forward the
// arguments, or do nothing if it gives null.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
{
    if (LineRenderer* line = ObjectFromScriptingAs<LineRenderer>(self))
        line->SetWidth(start, end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    if (LineRenderer* line = ObjectFromScriptingAs<LineRenderer>(self))
        line->SetColors(*start, *end);
}

// The count is forwarded as a signed int without a check, so its handling is up to SetVertexCount.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count)
{
    if (LineRenderer* line = ObjectFromScriptingAs<LineRenderer>(self))
        line->SetVertexCount(count);
}

// The vector comes in by pointer and is dereferenced only after self has resolved. The index is
// passed on as given.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    if (LineRenderer* line = ObjectFromScriptingAs<LineRenderer>(self))
        line->SetPosition(index, *position);
}
}  // namespace

// The bound functions sit in an unnamed namespace, so this registration is how they become
// reachable from outside the file.
void RegisterBindings_Graphics()
{
    RegisterInternalCall<&RenderTexture_CUSTOM_Internal_GetWidth>("VemtaEngine.RenderTexture::Internal_GetWidth");
    RegisterInternalCall<&RenderTexture_CUSTOM_Internal_GetHeight>("VemtaEngine.RenderTexture::Internal_GetHeight");
    RegisterInternalCall<&Graphics_CUSTOM_DrawTexture>("VemtaEngine.Graphics::DrawTexture");
    RegisterInternalCall<&Graphics_CUSTOM_Internal_BlitCopy>("VemtaEngine.Graphics::Internal_BlitCopy");
    RegisterInternalCall<&Graphics_CUSTOM_Internal_BlitMaterial>("VemtaEngine.Graphics::Internal_BlitMaterial");
    RegisterInternalCall<&GUIText_Set_Custom_PropText>("VemtaEngine.GUIText::set_text");
    RegisterInternalCall<&GUITexture_CUSTOM_INTERNAL_get_color>("VemtaEngine.GUITexture::INTERNAL_get_color");
    RegisterInternalCall<&GUITexture_CUSTOM_INTERNAL_set_color>("VemtaEngine.GUITexture::INTERNAL_set_color");
    // The INTERNAL_CALL_ prefix is part of the managed method's name and has to stay in the
    // string.
    RegisterInternalCall<&LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth>("VemtaEngine.LineRenderer::INTERNAL_CALL_SetWidth");
    RegisterInternalCall<&LineRenderer_CUSTOM_INTERNAL_CALL_SetColors>("VemtaEngine.LineRenderer::INTERNAL_CALL_SetColors");
    RegisterInternalCall<&LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount>(
        "VemtaEngine.LineRenderer::INTERNAL_CALL_SetVertexCount");
    RegisterInternalCall<&LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition>("VemtaEngine.LineRenderer::INTERNAL_CALL_SetPosition");
}
