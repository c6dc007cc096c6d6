/*
 * Keeps the registered lights in reusable slots, ranks the ones that reach an object and loads the
 * chosen ones into the device. A LightTarget carries the object's bounds, matrix and layer;
 * CollectLights filters and scores the occupied slots against it, and the Find methods split that
 * ranking. The forward split fills a ForwardLightsBlock that SetupForwardBaseLights turns into
 * shader values, so the two must agree on coefficient order and on the place of a faded light.
 * Both Find methods rank into m_Scratch and must not run at the same time on one manager.
 */
#include "Runtime/Camera/LightManager.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Math/Intersection.h"

namespace
{
const float kDirectionalExtent = 1000000.0f;
// Shared by the main light choice and the ranking, so both favour shadows alike: a white shadowed
// light of intensity 0.5 counts as 8 and beats an unshadowed one of 7.
const float kShadowedDirectionalBoost = 16.0f;
// Must stay above 0: with a near distance of 0 the projection in SpotReaches would give the same
// depth everywhere.
const float kSpotNear = 0.0001f;

float Luminance(const ColorRGBAf& c)
{
    // The weights add up to 1, so white scores 1 and intensity alone decides between white lights.
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

float RenderModeBias(int renderMode)
{
    // Large enough to put important lights ahead of the others at ordinary intensities: an
    // important light of 0.2 scores 1000.2, an automatic one of 5 stays at 5.
    return renderMode == Light::kRenderImportant ? 1000.0f : renderMode == Light::kRenderNotImportant ? -1000.0f : 0.0f;
}

// The light's frustum in the object's space: P · Z · W · M.
bool SpotReaches(const Light& light, const LightTarget& target)
{
    const float far = light.GetRange();
    Matrix4x4f projection;
    for (int i = 0; i < 16; ++i)
        projection[i] = 0.0f;
    projection.Get(0, 0) = projection.Get(1, 1) = light.GetSpotCotangent();
    projection.Get(2, 2) = (far + kSpotNear) / (kSpotNear - far);
    projection.Get(2, 3) = 2.0f * kSpotNear * far / (kSpotNear - far);
    projection.Get(3, 2) = -1.0f;
    // The projection looks down negative z while the light shines along positive z, so z is
    // mirrored between the two.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f clip = MultiplyMatrices4x4(projection, flipZ);
    clip = MultiplyMatrices4x4(clip, light.GetWorldToLightMatrix());
    // With the object's matrix included, the extracted planes lie in object space and can be
    // tested against localBounds directly, which fits a rotated object tighter than its world box.
    clip = MultiplyMatrices4x4(clip, target.matrix);
    Plane planes[6];
    ExtractProjectionPlanes(clip, planes);
    return IntersectAABBPlaneBounds(target.localBounds, planes);
}

bool PointReaches(const Light& light, const LightTarget& target)
{
    const Matrix4x4f& m = target.matrix;
    const Vector3f offset = light.GetWorldPosition() - m.GetPosition();
    const float inverseScaleSqr = target.inverseScale * target.inverseScale;
    // Projecting the offset on the matrix columns undoes the rotation but multiplies by the scale
    // once more, so the result is divided by the scale twice. At scale 2, an offset of 6 along x
    // gives 12, then 12 / 4 = 3 object units. This holds for uniform scale only.
    const Vector3f local(Dot(offset, Vector3f(m[0], m[1], m[2])), Dot(offset, Vector3f(m[4], m[5], m[6])),
                         Dot(offset, Vector3f(m[8], m[9], m[10])));
    const Sphere sphere(local * inverseScaleSqr, target.inverseScale * light.GetRange());
    return IntersectAABBSphere(target.localBounds, sphere);
}

int BuiltinVector(const char* name)
{
    // Stays -1 for a name that yields no index, and SetBuiltinVector then skips the write.
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void SetBuiltinVector(int index, float x, float y, float z, float w)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}
}  // namespace

LightTarget LightTarget::FromRenderer(Renderer& renderer)
{
    LightTarget target;
    target.worldBounds = renderer.GetCachedWorldAABB();
    target.localBounds = renderer.GetLocalAABB();
    target.matrix = renderer.GetWorldMatrix();
    // The length of the transformed x axis stands for the scale of all axes. A zero scale falls
    // back to 1 to avoid dividing by zero.
    const float scale = Magnitude(target.matrix.MultiplyVector3(Vector3f(1, 0, 0)));
    target.inverseScale = scale > 0.0f ? 1.0f / scale : 1.0f;
    // The mask keeps the shift below 32, beyond which it would be undefined; layer 8 gives 256.
    target.layerMask = 1u << (renderer.GetLayer() & 31);
    target.lightmapped = renderer.IsLightmapped();
    return target;
}

LightManager::~LightManager()
{
    // Lights can outlive the manager, so each listed one drops its slot number and cannot use it
    // on a later manager.
    for (LightEntry& entry : m_Entries)
    {
        if (entry.light != nullptr)
            entry.light->ForgetLightManager();
    }
}

AABB LightManager::BoundsOf(const Light& light)
{
    if (light.GetType() == Light::kDirectional)
        return AABB(Vector3f(0, 0, 0), Vector3f(kDirectionalExtent, kDirectionalExtent, kDirectionalExtent));
    const float range = light.GetRange();
    return AABB(light.GetWorldPosition(), Vector3f(range, range, range));
}

// Reuses the first free slot before growing the list. Entries are not moved or erased, so the
// returned index stays valid until RemoveLight. Duplicates are not checked: a light added twice
// would be ranked twice.
int LightManager::AddLight(Light& light)
{
    size_t slot = 0;
    while (slot < m_Entries.size() && m_Entries[slot].light != nullptr)
        ++slot;
    if (slot == m_Entries.size())
        m_Entries.push_back(LightEntry());
    m_Entries[slot].light = &light;
    m_Entries[slot].bounds = BoundsOf(light);
    ConsiderMainLight(light);
    return int(slot);
}

// Refreshes the culling bounds after a move or a change of range or type. A stale slot that now
// holds another light is ignored. The main light is not reconsidered here; that takes a separate
// ConsiderMainLight call.
void LightManager::UpdateLight(Light& light, int slot)
{
    if (slot >= 0 && size_t(slot) < m_Entries.size() && m_Entries[size_t(slot)].light == &light)
        m_Entries[size_t(slot)].bounds = BoundsOf(light);
}

void LightManager::RemoveLight(int slot)
{
    if (slot < 0 || size_t(slot) >= m_Entries.size())
        return;
    Light* light = m_Entries[size_t(slot)].light;
    // Cleared before the main light is recomputed, or the scan could elect the departing light
    // again.
    m_Entries[size_t(slot)].light = nullptr;
    if (light != nullptr && light == m_MainLight)
        RecomputeMainLight();
}

// Call this after a change of colour, intensity, type, shadows, render mode or lightmapping.
// Brightness stays 0 for a light that does not qualify, and 0 can never win. On a tie the current
// main light stays.
void LightManager::ConsiderMainLight(Light& light)
{
    float brightness = 0.0f;
    if (light.GetType() == Light::kDirectional && light.GetRenderMode() != Light::kRenderNotImportant &&
        light.GetLightmappingForRender() != 2)
    {
        brightness = Luminance(light.GetColor()) * light.GetIntensity();
        if (light.GetShadowType() != 0)
            brightness *= kShadowedDirectionalBoost;
    }
    // When the main light itself got dimmer, another listed light may now be brighter, so all are
    // compared again. The recursion ends because RecomputeMainLight first clears m_MainLight.
    if (&light == m_MainLight && brightness < m_MainLightBrightness)
    {
        RecomputeMainLight();
        return;
    }
    if ((m_MainLight == nullptr || brightness > m_MainLightBrightness) && brightness > 0.0f)
    {
        m_MainLight = &light;
        m_MainLightBrightness = brightness;
    }
}

void LightManager::RecomputeMainLight()
{
    m_MainLight = nullptr;
    m_MainLightBrightness = 0.0f;
    for (const LightEntry& entry : m_Entries)
    {
        if (entry.light != nullptr)
            ConsiderMainLight(*entry.light);
    }
}

int LightManager::CollectLights(const LightTarget& target, std::vector<LightScore>& scores) const
{
    scores.clear();
    for (const LightEntry& entry : m_Entries)
    {
        Light* light = entry.light;
        if (light == nullptr)
            continue;
        const int lightmapping = light->GetLightmappingForRender();
        // Mode 2 drops the light for every object, mode 1 only for lightmapped ones. These cheap
        // tests come before the bounds and frustum tests.
        if (lightmapping == 2 || (target.lightmapped && lightmapping == 1) ||
            (target.layerMask & light->GetCullingMask()) == 0)
            continue;
        const int type = light->GetType();
        // The world boxes are compared first because that is cheaper than building the spot's
        // planes. Directional lights skip both tests, as they reach everything.
        if (type == Light::kSpot &&
            (!IntersectAABBAABB(entry.bounds, target.worldBounds) || !SpotReaches(*light, target)))
            continue;
        if (type == Light::kPoint &&
            (!IntersectAABBAABB(entry.bounds, target.worldBounds) || !PointReaches(*light, target)))
            continue;
        float score = Luminance(light->GetColor()) * light->GetIntensity();
        // Distance is measured to the centre of the object's world box, so a large object is
        // ranked by its middle and not by its nearest point.
        if (type != Light::kDirectional)
            score *= light->AttenuateApprox(SqrMagnitude(target.worldBounds.GetCenter() - light->GetWorldPosition()));
        else if (light->GetShadowType() != 0)
            score *= kShadowedDirectionalBoost;
        score += RenderModeBias(light->GetRenderMode());
        scores.push_back(LightScore{light, score});
    }
    // Stable, so lights with equal scores keep their slot order and the selection does not change
    // from call to call.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const LightScore& a, const LightScore& b) { return a.score > b.score; });
    return int(scores.size());
}

void LightManager::FindVertexLights(const LightTarget& target, int maxLights, std::vector<Light*>& lights) const
{
    lights.clear();
    const int count = CollectLights(target, m_Scratch);
    const int n = std::min(std::min(count, maxLights), int(kMaxVertexLights));
    for (int i = 0; i < n; ++i)
        lights.push_back(m_Scratch[size_t(i)].light);
}

void LightManager::FindForwardLights(const LightTarget& target, bool vertexLitOnly, int pixelLightLimit,
                                     bool noPixelLights, const ColorRGBAf& ambient, int maxLights,
                                     ForwardLightsBlock& block) const
{
    // Starts from an empty block, so a caller may reuse one block for many objects without lights
    // carrying over.
    block = ForwardLightsBlock();
    for (auto& coefficient : block.sh)
        coefficient[0] = coefficient[1] = coefficient[2] = 0.0f;
    const int count = CollectLights(target, m_Scratch);
    const std::vector<LightScore>& ranked = m_Scratch;
    // This path returns before the ambient term and the main light are set: only vertexLights is
    // filled, with up to eight lights.
    if (vertexLitOnly)
    {
        const int n = std::min(std::min(count, maxLights), int(kMaxVertexLights));
        for (int i = 0; i < n; ++i)
            block.vertexLights.push_back(ranked[size_t(i)].light);
        return;
    }

    if (m_MainLight != nullptr && (m_MainLight->GetCullingMask() & target.layerMask) != 0 && !m_MainLight->HasCookie())
        block.mainLight = m_MainLight;
    const float kTwoSqrtPi = 3.5449078f;
    // SetupForwardBaseLights multiplies coefficient 0 by 0.28209478, the inverse of this factor,
    // so an ambient of 0.2 arrives in the shader as 0.2.
    for (int c = 0; c < 3; ++c)
        block.sh[0][c] = ambient[c] * kTwoSqrtPi;
    int fadeIndex = -1;

    for (int rank = 0; rank < count; ++rank)
    {
        Light* light = ranked[size_t(rank)].light;
        if (light == block.mainLight)
            continue;
        const int mode = light->GetRenderMode();
        bool toVertexStep = false;
        // Reached when the level's main light does not serve this object, for example because of
        // its culling mask. The best ranked directional light without a cookie then takes the
        // role, unless it is marked not important.
        if (block.mainLight == nullptr && light->GetType() == Light::kDirectional)
        {
            if (mode == Light::kRenderNotImportant)
                toVertexStep = true;
            else if (!light->HasCookie())
            {
                block.mainLight = light;
                continue;
            }
        }
        if (!toVertexStep)
        {
            const int pixels = int(block.pixelLights.size());
            // Important lights ignore the limit but still use it up: with a limit of 2 and three
            // important lights, all three become pixel lights and no automatic light does.
            if ((mode == Light::kRenderImportant || (mode != Light::kRenderNotImportant && pixels < pixelLightLimit)) &&
                !noPixelLights)
            {
                block.pixelLights.push_back(light);
                // Remembers the rank of the automatic light that took the last pixel place, since
                // it is the one that would pop when the ranking changes.
                if (mode != Light::kRenderImportant && int(block.pixelLights.size()) == pixelLightLimit)
                    fadeIndex = rank;
                continue;
            }
        }
        // Lightmapped objects take no vertex or harmonic lights, only the main and pixel lights.
        if (target.lightmapped)
            continue;
        // The four best remaining spot and point lights become vertex lights; later ones and
        // directional lights are folded into the harmonics, whose cost does not grow with the
        // number of lights.
        if (light->GetType() == Light::kDirectional || block.vertexLights.size() >= size_t(kMaxForwardVertexLights))
            AddLightToSH(target, *light, block, 1.0f);
        else
            block.vertexLights.push_back(light);
    }

    int last = int(block.pixelLights.size() + block.vertexLights.size()) - 1;
    float firstFade = 1.0f;
    if (LightCrossFade(ranked, fadeIndex, firstFade) && !target.lightmapped)
    {
        block.firstVertexLightFade = firstFade;
        Light* faded = ranked[size_t(fadeIndex)].light;
        if (faded->GetType() == Light::kDirectional)
            AddLightToSH(target, *faded, block, 1.0f - firstFade);
        else
        {
            // Goes to the front because SetupForwardBaseLights scales vertex light 0 by 1 -
            // firstVertexLightFade. With a fade of 0.7 this copy adds the remaining 0.3.
            block.vertexLights.insert(block.vertexLights.begin(), faded);
            if (block.vertexLights.size() > size_t(kMaxForwardVertexLights))
            {
                block.vertexLights.pop_back();
                --last;
            }
        }
    }
    if (!block.vertexLights.empty())
    {
        float lastFade = 1.0f;
        if (LightCrossFade(ranked, last, lastFade))
            block.lastVertexLightFade = lastFade;
    }
}

void LightManager::AddLightToSH(const LightTarget& target, const Light& light, ForwardLightsBlock& block, float weight)
{
    // The whole object is lit as if from its centre: one direction and one intensity per light,
    // whatever the size of the object.
    const Vector3f centre = target.worldBounds.GetCenter();
    Vector3f d;
    float intensity = light.GetIntensity();
    if (light.GetType() == Light::kDirectional)
        d = -light.GetWorldDirection();
    else
    {
        d = NormalizeSafe(light.GetWorldPosition() - centre);
        const float s = 1.0f / target.inverseScale;
        const float e = s * s * SqrMagnitude(target.localBounds.GetExtent());
        const float d2 = SqrMagnitude(centre - light.GetWorldPosition());
        const float rangeSqr = light.GetRange() * light.GetRange();
        // A light smaller than the object reaches only part of it, so it is dimmed. With a squared
        // extent of 100 and a range of 5, the intensity is multiplied by 25 / 100.
        if (e > rangeSqr)
            intensity *= rangeSqr / e;
        // The distance is not taken as less than the object's own extent, so a light near or
        // inside the centre does not flood the whole object.
        intensity *= light.AttenuateApprox(std::max(e, d2));
    }
    // The order and signs are a contract with SetupForwardBaseLights: entries 1, 2 and 3 follow y,
    // z and x, and the negative factors there cancel the negative ones here.
    const float basis[9] = {0.2820948f,
                            -0.48860252f * d.y,
                            0.48860252f * d.z,
                            -0.48860252f * d.x,
                            1.0925485f * d.x * d.y,
                            -1.0925485f * d.y * d.z,
                            0.9461747f * (d.z * d.z - 1.0f / 3.0f),
                            -1.0925485f * d.x * d.z,
                            0.54627424f * (d.x * d.x - d.y * d.y)};
    const ColorRGBAf& color = light.GetColor();
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
            block.sh[k][c] += basis[k] * color[c] * intensity * 2.0f * weight * 2.956793f;
}

bool LightCrossFade(const std::vector<LightScore>& scores, int index, float& factor)
{
    const int count = int(scores.size());
    // The fade needs a neighbour on both sides, so the first and last ranks have none; an index of
    // -1, meaning no cut-off light, also ends here.
    if (index <= 0 || index >= count - 1)
        return false;
    const float d = scores[size_t(index - 1)].score - scores[size_t(index + 1)].score;
    // A gap this wide, as between 1000.5 and 0.2, points to different render modes, where the
    // order is fixed and needs no blending.
    if (d >= 1000.0f)
        return false;
    // Falls to 0 as the light nears the score of the next one, so they can swap ranks unseen.
    // Scores 3, 2, 1 give about 0.5. The added 0.001 avoids 0 / 0 when all three are equal.
    factor = (scores[size_t(index)].score - scores[size_t(index + 1)].score) / (d + 0.001f);
    factor = std::min(std::max(factor, 0.0f), 1.0f);
    return true;
}

void SetupVertexLights(const std::vector<Light*>& lights)
{
    const int n = std::min(int(lights.size()), gGraphicsCaps.maxLights);
    for (int i = 0; i < n; ++i)
        lights[size_t(i)]->SetupVertexLight(i);
    GetGfxDevice().DisableLights(std::max(n, 0));
}

void SetupForwardBaseLights(const ForwardLightsBlock& block)
{
    // The statics look up each name once, on the first call, and keep the index for all later
    // ones.
    static const int shA[3] = {BuiltinVector("vemta_SHAr"), BuiltinVector("vemta_SHAg"), BuiltinVector("vemta_SHAb")};
    static const int shB[3] = {BuiltinVector("vemta_SHBr"), BuiltinVector("vemta_SHBg"), BuiltinVector("vemta_SHBb")};
    static const int shC = BuiltinVector("vemta_SHC");
    static const int lightPos[3] = {BuiltinVector("vemta_4LightPosX0"), BuiltinVector("vemta_4LightPosY0"),
                                    BuiltinVector("vemta_4LightPosZ0")};
    static const int lightAtten = BuiltinVector("vemta_4LightAtten0");
    static const int lightColor[4] = {BuiltinVector("vemta_LightColor0"), BuiltinVector("vemta_LightColor1"),
                                      BuiltinVector("vemta_LightColor2"), BuiltinVector("vemta_LightColor3")};
    static const int mainColor = BuiltinVector("_LightColor0");
    static const int mainPosition = BuiltinVector("_WorldSpaceLightPos0");
    static const int vertexLightKeyword = GetOrCreateShaderKeyword("VERTEXLIGHT_ON");

    const float (*h)[3] = block.sh;
    for (int c = 0; c < 3; ++c)
    {
        // Repacks the coefficients per colour channel as x, y, z and constant. Coefficient 6 holds
        // z² - 1/3, so its constant part is subtracted here and its z² part goes into the next
        // vector.
        SetBuiltinVector(shA[c], -0.32573497f * h[3][c], -0.32573497f * h[1][c], 0.32573497f * h[2][c],
                         0.28209478f * h[0][c] - 0.07884789f * h[6][c]);
        SetBuiltinVector(shB[c], 0.2731371f * h[4][c], -0.2731371f * h[5][c], 0.23654369f * h[6][c],
                         -0.2731371f * h[7][c]);
    }
    SetBuiltinVector(shC, 0.13656855f * h[8][0], 0.13656855f * h[8][1], 0.13656855f * h[8][2], 1.0f);

    const int vertexCount = std::min(int(block.vertexLights.size()), int(LightManager::kMaxForwardVertexLights));
    if (vertexCount > 0)
    {
        // One row per axis and one column per light, so a shader can handle four lights with each
        // vector.
        float position[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        float attenuation[4] = {1, 1, 1, 1};
        for (int i = 0; i < LightManager::kMaxForwardVertexLights; ++i)
        {
            if (i >= vertexCount)
            {
                // Unused places get black, which makes their default position and attenuation
                // harmless.
                SetBuiltinVector(lightColor[i], 0, 0, 0, 0);
                continue;
            }
            const Light& light = *block.vertexLights[size_t(i)];
            float scale = light.GetIntensity() * 2.0f;
            if (i == 0 && block.firstVertexLightFade != 1.0f)
                scale *= 1.0f - block.firstVertexLightFade;
            else if (i == vertexCount - 1)
                scale *= block.lastVertexLightFade;
            const ColorRGBAf& color = light.GetColor();
            SetBuiltinVector(lightColor[i], color.r * scale, color.g * scale, color.b * scale, color.a * scale);
            const Vector3f p = light.GetWorldPosition();
            position[0][i] = p.x;
            position[1][i] = p.y;
            position[2][i] = p.z;
            // The shader value is 25 / range², the factor of d² in AttenuateApprox; a range of 10
            // gives 0.25. The lower bound keeps a range of 0 from dividing by zero.
            const float range = std::max(light.GetRange(), 0.0001f);
            attenuation[i] = 25.0f / (range * range);
        }
        for (int axis = 0; axis < 3; ++axis)
            SetBuiltinVector(lightPos[axis], position[axis][0], position[axis][1], position[axis][2], position[axis][3]);
        SetBuiltinVector(lightAtten, attenuation[0], attenuation[1], attenuation[2], attenuation[3]);
        EnableShaderKeyword(vertexLightKeyword);
    }
    else
        DisableShaderKeyword(vertexLightKeyword);

    Light* main = block.mainLight;
    if (main == nullptr)
    {
        // Black switches off the main light's contribution; its position is left as it was.
        SetBuiltinVector(mainColor, 0, 0, 0, 0);
        return;
    }
    const Vector3f toLight = -main->GetWorldDirection();
    // A w of 0 marks a direction towards the light instead of a position.
    SetBuiltinVector(mainPosition, toLight.x, toLight.y, toLight.z, 0);
    main->SetLightMatrix();
    main->SetLightKeyword();
    main->SetLightColorAndTexture(1.0f);
}

LightManager* GetLightManagerPtr()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? &settings->GetLightManager() : nullptr;
}
