#pragma once
// LightmapSettings: the level's baked lightmaps, pairs of (lightmap, indirect lightmap) that
// renderers select by their lightmap index. Caches the pairs' device texture IDs, appends the
// lightmaps of additively loaded levels up to 254, and binds a renderer's pair when it draws.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;
struct Vector4f;

// One lightmap: the lightmap texture and its indirect part.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager, 157)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kMaxLightmaps = 254 };
    typedef std::pair<TextureID, TextureID> TextureIDPair;

    explicit LightmapSettings(BaseAllocator* allocator) : LevelGameManager(allocator), m_LightmapsMode(1), m_UseDualLightmapsInForward(false) {}

    void Awake(int awakeMode) override;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    int GetLightmapCount() const { return int(m_Lightmaps.size()); }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends up to 254 lightmaps in all; logs an error when some do not fit.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);
    void UpdateTextureIDs();
    // (0, 0) past the cached pairs.
    TextureIDPair GetLightmapTextureIDs(int index) const;

private:
    std::vector<TextureIDPair> m_TextureIDs;
    std::vector<LightmapData> m_Lightmaps;
    std::int32_t m_LightmapsMode;
    bool m_UseDualLightmapsInForward;
};

// Manager-table entry 20; null when absent.
LightmapSettings* GetLightmapSettingsPtr();

// Binds the renderer's lightmap pair, scale-offset and "LIGHTMAP_ON"; without a lightmap enables
// "LIGHTMAP_OFF" and returns false.
bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset, bool setMatrix);

DECLARE_REGISTER_CLASS(LightmapSettings);
