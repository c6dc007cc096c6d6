// Internal calls of VemtaEngine.Material, Shader, Texture and Texture2D.

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// Carries script calls on materials, shaders and textures to the native objects. An instance call
// first resolves its wrapper; when that yields null, a setter does nothing and a getter returns
// transparent black, 0 or null. Material properties are addressed by managed name, converted
// through PropertyName on each call. Texture2D's GetPixels has the longest path, with access and
// size checks before it fills a managed array.
Material* MaterialFromScripting(MonoObject* wrapper)
{
    return ObjectFromScriptingAs<Material>(wrapper);
}

// The converted string is a temporary that dies at the end of the return statement, so its
// character pointer is good only while the constructor runs.
FastPropertyName PropertyName(MonoString* name)
{
    return FastPropertyName(StringFromScripting(name).c_str());
}

void Material_CUSTOM_Internal_CreateWithShader(MonoObject* wrapper, MonoObject* shaderWrapper)
{
    Shader* shader = ObjectFromScriptingAs<Shader>(shaderWrapper);
    // Returning here, or when creation fails below, leaves the wrapper with no material bound to
    // it.
    if (shader == nullptr)
        return;
    Material* material = Material::CreateMaterial(shader, 0);
    if (material == nullptr)
        return;
    // Made by a script at run time: it stays until the script lets it go, not until the next level.
    MarkDontDestroyOnLoadIfPlaying(material);
    // Binding comes last, so the wrapper receives a material that is already made and marked to
    // outlive level loads.
    BindScriptingObject(wrapper, material);
}

ColorRGBAf Material_CUSTOM_GetColor(MonoObject* self, MonoString* name)
{
    Material* material = MaterialFromScripting(self);
    // The fallback has alpha 0 as well as black, and looks the same to a script as a property that
    // holds that colour.
    return material != nullptr ? material->GetColor(PropertyName(name)) : ColorRGBAf(0, 0, 0, 0);
}

// The colour comes by address and is read only after the material has resolved.
void Material_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    if (Material* material = MaterialFromScripting(self))
        material->SetColor(PropertyName(name), *color);
}

void Material_CUSTOM_SetTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    // The texture goes through the optional resolver because a script may pass none; the class id
    // given is Texture's, which the static_cast relies on.
    if (Material* material = MaterialFromScripting(self))
        material->SetTexture(PropertyName(name),
                             static_cast<Texture*>(OptionalObjectFromScripting(texture, Texture::GetClassIDStatic())));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    if (Material* material = MaterialFromScripting(self))
        material->SetTextureScale(PropertyName(name), scale->x, scale->y);
}

// ---- Shader ---------------------------------------------------------------------------------

MonoObject* Shader_CUSTOM_Find(MonoString* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Without a script mapper there is nowhere to search, and the script gets null.
    return mapper != nullptr ? ObjectToScripting(mapper->FindShader(StringFromScripting(name))) : nullptr;
}

// ---- Texture, Texture2D ---------------------------------------------------------------------

int Texture_CUSTOM_Internal_GetWidth(MonoObject* self)
{
    Texture* texture = ObjectFromScriptingAs<Texture>(self);
    // Zero means that the wrapper gave no texture.
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

int Texture_CUSTOM_Internal_GetHeight(MonoObject* self)
{
    Texture* texture = ObjectFromScriptingAs<Texture>(self);
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

// The checks run from the object to the request: readable, allowed, then size. The array is sized
// from the block alone, so a 4 by 2 block gives 8 elements, while x, y and mipLevel are handed on
// as they came.
MonoArray* Texture2D_CUSTOM_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight, int mipLevel)
{
    Texture2D* texture = ObjectFromScriptingAs<Texture2D>(self);
    if (texture == nullptr)
        return nullptr;
    if (!texture->IsReadable())
    {
        RaiseVemtaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture->GetName());
        return nullptr;
    }
    if (!texture->IsReadAllowed())
    {
        RaiseSecurityException("No read access to the texture data: %s", texture->GetName());
        return nullptr;
    }
    // A negative size, or a block whose pixel count does not fit an array, gets no array.
    const std::int64_t count = std::int64_t(blockWidth) * std::int64_t(blockHeight);
    // Each side is tested for its sign because two negatives multiply to a positive: -2 by -3
    // would ask for 6. A 65536 by 32768 block counts 2147483648, one more than INT32_MAX, and is
    // refused; an int product would have overflowed before the comparison.
    if (blockWidth < 0 || blockHeight < 0 || count > INT32_MAX)
        return nullptr;
    // The element class must have the layout of ColorRGBAf, because the pixels are written into
    // the array as that type.
    MonoArray* pixels = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().color, uintptr_t(count));
    // A block with a zero side returns an empty array, not null, and leaves before the address of
    // element 0 is taken, which an empty array doesn't have.
    if (pixels == nullptr || count == 0)
        return pixels;
    // The texture writes straight into the managed array's storage, which holds exactly count
    // colours.
    texture->GetPixels(x, y, blockWidth, blockHeight, mipLevel,
                       reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(pixels, sizeof(ColorRGBAf), 0)));
    return pixels;
}
}  // namespace

// Names with INTERNAL_CALL_ belong to the calls that take a structure by address; the signature
// here and the managed declaration must agree on that.
void RegisterBindings_Material()
{
    RegisterInternalCall<&Material_CUSTOM_Internal_CreateWithShader>("VemtaEngine.Material::Internal_CreateWithShader");
    RegisterInternalCall<&Material_CUSTOM_GetColor>("VemtaEngine.Material::GetColor");
    RegisterInternalCall<&Material_CUSTOM_INTERNAL_CALL_SetColor>("VemtaEngine.Material::INTERNAL_CALL_SetColor");
    RegisterInternalCall<&Material_CUSTOM_SetTexture>("VemtaEngine.Material::SetTexture");
    RegisterInternalCall<&Material_CUSTOM_INTERNAL_CALL_SetTextureScale>("VemtaEngine.Material::INTERNAL_CALL_SetTextureScale");

    RegisterInternalCall<&Shader_CUSTOM_Find>("VemtaEngine.Shader::Find");

    RegisterInternalCall<&Texture_CUSTOM_Internal_GetWidth>("VemtaEngine.Texture::Internal_GetWidth");
    RegisterInternalCall<&Texture_CUSTOM_Internal_GetHeight>("VemtaEngine.Texture::Internal_GetHeight");
    RegisterInternalCall<&Texture2D_CUSTOM_GetPixels>("VemtaEngine.Texture2D::GetPixels");
}
