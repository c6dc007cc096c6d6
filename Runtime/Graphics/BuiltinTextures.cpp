/*
 * Generates small textures in code: solid colours, a ramp, a halo, a light falloff and grey
 * defaults for each texture dimension. InitBuiltinTextures creates them, records their instance
 * IDs and binds the named ones to the device's built-in texture environments. The getters that
 * return a texture look its ID up on each call, so one destroyed in the meantime comes back as
 * null. CleanupBuiltinTextures destroys those still loaded and resets the shared state, after
 * which they can be generated again.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <cstring>
#include <new>
#include <vector>

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/BaseAllocator.h"

namespace
{
const int kHiddenRuntimeObjectFlags = 13;
enum { kBuiltinAlpha8 = kTexFormatAlpha8, kBuiltinRGBA32 = kTexFormatRGBA32 };

// Textures are held by instance ID, not by pointer, so nothing here dangles when one is destroyed
// elsewhere. A zero means that the texture was not created.
struct BuiltinTextureState
{
    bool generated = false;
    int white = 0;
    int attenuation = 0;
    int halo = 0;
    TextureID black = 0;
    TextureID defaults[6] = {0, 0, 0, 0, 0, 0};
    std::vector<int> all;  // every generated texture, for clean-up
};

BuiltinTextureState& State()
{
    static BuiltinTextureState state;
    return state;
}

// The cast is unchecked, so pass only IDs of 2D textures.
Texture2D* Resolve(int instanceID)
{
    Object* object = instanceID ? FindLoadedObject(instanceID) : nullptr;
    return object ? static_cast<Texture2D*>(object) : nullptr;
}

// Writes four bytes, so it fits only formats with four bytes per pixel.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillConstant(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

// Uses the column itself as the value of all four channels, which needs a width of at most 256.
void FillRamp(uint8_t* pixel, int x, int, int, int)
{
    std::memset(pixel, x, 4);
}

void FillHalo(uint8_t* pixel, int x, int y, int width, int height)
{
    pixel[0] = HaloFalloffAlpha(x, y, width, height);
}

void FillAttenuation8(uint8_t* pixel, int x, int, int, int)
{
    pixel[0] = AttenuationRampAlpha(x);
}

void FillAttenuation16(uint8_t* pixel, int x, int, int, int)
{
    // Adding 0.5 rounds to the nearest step: a factor of 0.5 is stored as 32768.
    const uint16_t value = uint16_t(LightAttenuateNormalized(float(x) / 1024.0f) * 65535.0f + 0.5f);
    std::memcpy(pixel, &value, 2);
}

// Binds the texture to the device's built-in environment of that name, with its texel-size vector.
void AssignToBuiltin(Texture2D& texture, const char* name)
{
    // Without a device, or for a name the device does not know, nothing is bound.
    GfxDevice* device = GetGfxDevicePtr();
    int index = -1;
    if (!device || !FindBuiltinTexEnvParam(name, &index))
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Texel-size vectors lie in the same order as the texture environments, so one index serves
    // both.
    values.GetTexEnv(index).SetTexture(&texture, values.GetVector(kShaderVecFirstTexelSize + index));
}

void Keep(Texture2D* texture)
{
    if (texture)
        State().all.push_back(texture->GetInstanceID());
}

// Clamping keeps filtering at one edge from blending in texels of the opposite edge.
void ClampAndApply(Texture2D* texture)
{
    if (!texture)
        return;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

// Constructs the object in place, so the instance ID that Produce would otherwise take care of is
// assigned by hand. The fill writes four bytes per texel and needs a format of that size.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, const uint8_t fill[4])
{
    BaseAllocator* allocator = &GetDefaultAllocator();
    void* memory = allocator->Allocate(sizeof(Texture3D));
    Texture3D* texture = new (memory) Texture3D(allocator);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->Awake(4);
    texture->SetHideFlags(kHiddenRuntimeObjectFlags);
    // The object is returned even without image data; it has an instance ID, so the caller can
    // still record it for clean-up.
    if (!texture->InitTexture(width, height, format, 0, depth))
        return texture;
    uint8_t* texel = texture->GetRawImageData();
    for (int i = 0; i < width * height * depth; ++i, texel += 4)
        std::memcpy(texel, fill, 4);
    texture->UploadTexture(false);
    return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, const uint8_t fill[4])
{
    Cubemap* texture = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic()));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->Awake(4);
    texture->SetHideFlags(kHiddenRuntimeObjectFlags);
    if (!texture->InitTexture(size, size, format, 0))
        return texture;
    // Every texel of the six faces takes the colour; the default cube ignores texel directions.
    uint8_t* texel = texture->GetRawImageData();
    // The faces lie one after another in the image data, so size 1 gives six texels, or 24 bytes.
    for (int i = 0; i < 6 * size * size; ++i, texel += 4)
        std::memcpy(texel, fill, 4);
    texture->UploadTexture(false);
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
    return texture;
}
}  // namespace

// Alpha falls with the squared distance from the centre and is 0 from the inscribed ellipse
// outwards. At 64 by 64, pixel (32, 32) gives 255, (48, 32) has d = 0.25 and gives 191, and (0,
// 32) gives 0. Both sizes must be at least 2, since their halves are divisors.
uint8_t HaloFalloffAlpha(int x, int y, int width, int height)
{
    const int halfWidth = width / 2, halfHeight = height / 2;
    const float dx = float(x - halfWidth) / float(halfWidth);
    const float dy = float(y - halfHeight) / float(halfHeight);
    const float d = dx * dx + dy * dy;
    return d > 1.0f ? 0 : uint8_t(int((1.0f - d) * 255.0f + 0.5f));
}

// Maps column x of the 1024 wide ramp to a position from 0 to 1023/1024. A factor of 0.5 is
// rounded to 128.
uint8_t AttenuationRampAlpha(int x)
{
    return uint8_t(int(LightAttenuateNormalized(float(x) / 1024.0f) * 255.0f + 0.5f));
}

// Calls fill once per pixel, row by row; fill must write no more bytes than the format has per
// pixel. The result is null if no object could be produced, but an object without image data if
// only InitTexture failed.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFill fill)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->Awake(4);
    texture->SetHideFlags(kHiddenRuntimeObjectFlags);
    if (!texture->InitTexture(width, height, format, 0, 1))
        return texture;
    texture->GetSettings().m_Aniso = 0;
    // The pixel data has the texture's own size (the device copy may be larger).
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    uint8_t* pixel = texture->GetRawImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += bytesPerPixel)
            fill(pixel, x, y, width, height);
    texture->UploadImageData();
    return texture;
}

void InitBuiltinTextures()
{
    BuiltinTextureState& state = State();
    if (state.generated)
        return;
    // Set before anything is created, so a second call does nothing until clean-up. The device
    // must therefore exist by the first call, or the named bindings are left out and not made up
    // for later.
    state.generated = true;

    // As a normal map this is flat: 2 * c - 1 takes 127 to about 0 and 255 to 1.
    Texture2D* bump = CreateBuiltinTexture2D(4, 4, kBuiltinRGBA32, FillConstant<127, 127, 255, 127>);
    Keep(bump);
    if (bump)
        AssignToBuiltin(*bump, "bump");

    Texture2D* white = CreateBuiltinTexture2D(4, 4, kBuiltinRGBA32, FillConstant<255, 255, 255, 255>);
    Keep(white);
    if (white)
    {
        state.white = white->GetInstanceID();
        AssignToBuiltin(*white, "white");
    }

    Texture2D* black = CreateBuiltinTexture2D(4, 4, kBuiltinRGBA32, FillConstant<0, 0, 0, 0>);
    Keep(black);
    if (black)
    {
        state.black = black->GetTextureID();
        // The lightmap names share the black texture, so sampling them adds no light by default.
        for (const char* name : {"black", "lightmap", "vemta_Lightmap", "vemta_LightmapInd"})
            AssignToBuiltin(*black, name);
    }

    Texture2D* red = CreateBuiltinTexture2D(4, 4, kBuiltinRGBA32, FillConstant<255, 0, 0, 0>);
    Keep(red);
    if (red)
        AssignToBuiltin(*red, "red");

    Texture2D* gray = CreateBuiltinTexture2D(4, 4, kBuiltinRGBA32, FillConstant<127, 127, 127, 127>);
    Keep(gray);
    if (gray)
        for (const char* name : {"gray", "grey"})
            AssignToBuiltin(*gray, name);

    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kBuiltinRGBA32, FillRamp);
    Keep(ramp);
    ClampAndApply(ramp);
    if (ramp)
        for (const char* name : {"grayscaleRamp", "greyscaleRamp"})
            AssignToBuiltin(*ramp, name);

    Texture2D* halo = CreateBuiltinTexture2D(64, 64, kBuiltinAlpha8, FillHalo);
    Keep(halo);
    ClampAndApply(halo);
    state.halo = halo ? halo->GetInstanceID() : 0;

    // Sixteen bits give a smoother falloff than the 256 steps of the 8-bit version, which serves
    // where the format is unsupported.
    const bool alpha16 = gGraphicsCaps.textureFormatSupported[kTexFormatAlpha16];
    Texture2D* attenuation = alpha16 ? CreateBuiltinTexture2D(1024, 1, kTexFormatAlpha16, FillAttenuation16)
                                     : CreateBuiltinTexture2D(1024, 1, kBuiltinAlpha8, FillAttenuation8);
    Keep(attenuation);
    ClampAndApply(attenuation);
    state.attenuation = attenuation ? attenuation->GetInstanceID() : 0;

    Texture2D* default2D = CreateBuiltinTexture2D(16, 16, kBuiltinRGBA32, FillConstant<128, 128, 128, 128>);
    Keep(default2D);
    if (default2D)
        state.defaults[kTexDim2D] = state.defaults[kTexDimAny] = default2D->GetTextureID();

    const uint8_t kDefaultGray[4] = {128, 128, 128, 128};
    // Without support for a dimension its default stays 0.
    if (gGraphicsCaps.has3DTextures)
    {
        Texture3D* volume = CreateBuiltinTexture3D(1, 1, 1, kBuiltinRGBA32, kDefaultGray);
        state.all.push_back(volume->GetInstanceID());
        state.defaults[kTexDim3D] = volume->GetTextureID();
    }
    if (gGraphicsCaps.hasCubeTextures)
    {
        Cubemap* cube = CreateBuiltinCubemap(1, kBuiltinRGBA32, kDefaultGray);
        if (cube)
        {
            state.all.push_back(cube->GetInstanceID());
            state.defaults[kTexDimCUBE] = cube->GetTextureID();
        }
    }
}

void CleanupBuiltinTextures()
{
    BuiltinTextureState& state = State();
    for (int id : state.all)
        if (Object* texture = FindLoadedObject(id))
            Object::DestroyAndDelete(texture);
    // This also clears the generated flag, which lets InitBuiltinTextures run again.
    state = BuiltinTextureState();
}

// Null before the textures are generated and after clean-up.
Texture2D* GetBuiltinWhiteTexture()
{
    return Resolve(State().white);
}

Texture2D* GetBuiltinAttenuationTexture()
{
    return Resolve(State().attenuation);
}

Texture2D* GetBuiltinHaloTexture()
{
    return Resolve(State().halo);
}

TextureID GetBuiltinBlackTextureID()
{
    return State().black;
}

// The table has six entries, for dimensions 0 to 5; other values, and dimensions without a default
// texture, give 0.
TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return (dimension >= 0 && dimension <= 5) ? State().defaults[dimension] : 0;
}
