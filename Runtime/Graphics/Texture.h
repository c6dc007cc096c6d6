#pragma once
// Texture: the abstract base of every texture asset. It owns the sampling settings serialized with
// the asset, the device texture name (taken at construction), the UV scale and texel size shaders
// read, and the list of texture environments to tell when those change; with the process-wide
// anisotropy limits and master texture limit that the quality settings drive.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ImageRef;

// Sampling settings: filter 0 point, 1 bilinear, 2 trilinear; anisotropy level (0 none); mip bias;
// wrap 0 repeat, 1 clamp.
struct GLTextureSettings
{
    int m_FilterMode;
    int m_Aniso;
    float m_MipBias;
    int m_WrapMode;

    GLTextureSettings() { Reset(); }
    void Reset();
    // Filter clamped to 0..2, wrap to 0..1.
    void CheckConsistency();
    // Sends the settings to the device texture, when it holds an image.
    void Apply(TextureID textureID, int dimension, bool hasMipMap) const;
    // The anisotropy applied: 1 without filtering or anisotropy, else the level bounded by the
    // global limits.
    int GetAppliedAniso() const;
    // Stores the global limits; outside 1..16 reports an assertion and keeps them.
    static void SetAnisoLimits(int minimum, int maximum);

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Texture : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject, 27)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Texture(BaseAllocator* allocator);
    // Unlinks every texture environment; subclasses delete the device textures.
    ~Texture() override;
    void CheckConsistency() override;

    // Added slots, in slot order.
    virtual int GetDimension() const = 0;
    virtual bool ExtractImage(ImageRef& dst, int imageIndex = 0) const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual void ApplySettings();
    virtual bool HasMipMap() const { return false; }
    virtual void ReloadToGfxDevice() = 0;

    TextureID GetTextureID() const { return m_TexID; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y) { m_TexelSizeX = x; m_TexelSizeY = y; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }

    // Store the value and apply the settings when it changed.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    // Sets the UV scale and tells the texture environments.
    void SetUVScale(float x, float y);

    // The texture environments bound to this texture (their nodes are linked by the environments).
    IntrusiveList& GetTexEnvUsers() { return m_TexEnvUsers; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // Quality-level state: anisotropy mode 0 off, 2 at least 9, other values each texture's own
    // level up to 16; master limit = number of top mip levels every upload skips. Each re-applies
    // or reloads every texture when the value changed.
    static void SetAnisotropicMode(int mode);
    static int GetAnisotropicMode();
    static void SetMasterTextureLimit(int limit);
    static int GetMasterTextureLimit();
    // Re-creates every texture's device copy in instance-ID order (after the device lost them).
    static void ReloadAll();

protected:
    // Takes a device texture name when the texture has none yet (made before the device existed).
    TextureID EnsureTextureID();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    float m_UVScaleX, m_UVScaleY;
    float m_TexelSizeX, m_TexelSizeY;
    IntrusiveList m_TexEnvUsers;
};

// The global anisotropy limits.
int GetUserMinAniso();
int GetUserMaxAniso();

DECLARE_REGISTER_CLASS(Texture);
