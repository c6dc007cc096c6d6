#pragma once
// RenderTexture: a texture the renderer draws into. Its colour and depth surfaces are made on the
// device on first use; size, formats and cube mode are frozen while they exist. One render texture
// (or the back buffer) is the active target at a time, and every awake render texture is listed so
// that a device reset can release them all.

#include <vector>

#include "Runtime/Graphics/Texture.h"

class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture, 84)
    DECLARE_OBJECT_SERIALIZE()
public:
    // SetActive flags: leave the viewport as it is.
    enum { kDontSetViewport = 1 };

    explicit RenderTexture(BaseAllocator* allocator);
    ~RenderTexture() override;

    void Reset() override;
    void Awake(int awakeMode) override;

    int GetDimension() const override { return m_IsCubemap ? kTexDimCUBE : kTexDim2D; }
    bool ExtractImage(ImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToGfxDevice() override {}
    void ApplySettings() override;

    static bool IsEnabled();
    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }

    // Makes rt (null = back buffer) the target, creating its surfaces on first use; true when the
    // bound surfaces changed.
    static bool SetActive(RenderTexture* rt, int cubeFace = -1, int flags = 0);
    static RenderTexture* GetActive();
    static void ReleaseAll();
    // Every awake render texture, in the order they woke.
    static const std::vector<RenderTexture*>& GetAll();

    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetCubemap(bool cube);
    void SetIsPowerOfTwo(bool pot);
    void SetMipMap(bool mipMap) { m_MipMap = mipMap; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool IsCubemap() const { return m_IsCubemap; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }

    // Copies the rectangle of the current frame buffer to this texture's origin.
    void GrabPixels(int x, int y, int width, int height);
    // Binds this texture to the global shader property, with an identity texture matrix.
    void SetGlobalShaderProperty(const char* name);

    RenderSurfaceHandle GetColorSurface() const { return m_ColorHandle; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthHandle; }

    // The side the power-of-two flag rounds to: the nearer power of two, a tie rounding up.
    static int RoundToNearestPowerOfTwo(int side);

private:
    void UpdateTexelSize();
    static bool SetActiveSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth, RenderTexture* rt,
                                  int width, int height, int cubeFace, int flags);
    void DestroySurfaces();
    bool RefuseWhileCreated(const char* message) const;

    int m_Width;
    int m_Height;
    int m_DepthFormat;
    int m_ColorFormat;
    bool m_IsPowerOfTwo;
    bool m_IsCubemap;
    bool m_MipMap;

    TextureID m_DepthTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    int m_ColorBytes;
    int m_DepthBytes;
    bool m_Linked;
    bool m_DepthIsTexture;
};

DECLARE_REGISTER_CLASS(RenderTexture);
