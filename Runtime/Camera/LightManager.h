#pragma once
// The level's active lights and the choice of lights per object: which lights reach an object and
// how strongly (ranked, culled against its bounds, filtered by layer and lightmapping), how they
// split into fixed-function vertex lights or into the forward loop's main, pixel and vertex lights
// plus spherical harmonics, and which directional light is the brightest (the main light).

#include <cstdint>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

class Light;
class Renderer;

struct LightEntry
{
    AABB bounds;
    Light* light;  // null: a free slot
};

struct LightScore
{
    Light* light;
    float score;
};

// What light selection needs of one object.
struct LightTarget
{
    AABB worldBounds;
    AABB localBounds;
    Matrix4x4f matrix;
    float inverseScale = 1.0f;
    std::uint32_t layerMask = 1;
    bool lightmapped = false;

    static LightTarget FromRenderer(Renderer& renderer);
};

struct ForwardLightsBlock
{
    float sh[9][3];  // coefficient, then red, green, blue
    Light* mainLight = nullptr;
    float firstVertexLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;
    std::vector<Light*> pixelLights;
    std::vector<Light*> vertexLights;
};

class LightManager
{
public:
    enum { kMaxVertexLights = 8, kMaxForwardVertexLights = 4 };

    ~LightManager();

    int AddLight(Light& light);
    void UpdateLight(Light& light, int slot);
    void RemoveLight(int slot);
    void ConsiderMainLight(Light& light);
    void RecomputeMainLight();
    Light* GetMainLight() const { return m_MainLight; }
    const std::vector<LightEntry>& GetEntries() const { return m_Entries; }

    // Ranked lights reaching the object, best first; returns their number.
    int CollectLights(const LightTarget& target, std::vector<LightScore>& scores) const;
    // The best lights, at most min(maxLights, 8).
    void FindVertexLights(const LightTarget& target, int maxLights, std::vector<Light*>& lights) const;
    void FindForwardLights(const LightTarget& target, bool vertexLitOnly, int pixelLightLimit, bool noPixelLights,
                           const ColorRGBAf& ambient, int maxLights, ForwardLightsBlock& block) const;
    static void AddLightToSH(const LightTarget& target, const Light& light, ForwardLightsBlock& block, float weight);

private:
    static AABB BoundsOf(const Light& light);

    std::vector<LightEntry> m_Entries;
    Light* m_MainLight = nullptr;
    float m_MainLightBrightness = 0.0f;
    mutable std::vector<LightScore> m_Scratch;
};

// Cross-fade at a cut-off rank between its neighbours' scores; false when there is none.
bool LightCrossFade(const std::vector<LightScore>& scores, int index, float& factor);
// Hands the first lights of the list to the device as fixed-function lights and turns off the rest.
void SetupVertexLights(const std::vector<Light*>& lights);
// Loads a forward block into the built-in shader values of the forward base pass.
void SetupForwardBaseLights(const ForwardLightsBlock& block);

// The light manager of the current level's render settings; null without render settings.
LightManager* GetLightManagerPtr();
