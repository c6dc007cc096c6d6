#pragma once
// FlareManager: the process-wide list of active flares with one fade value per flare and camera.
// Each camera with a flare layer fades every flare towards visible while it is on screen and not
// occluded by physics (towards invisible otherwise), then draws the visible ones.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Flare;
class Material;

struct FlareEntry
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);  // or, for a directional flare, the source's direction
    int flare = 0;                          // instance ID of the Flare
    std::uint32_t layerMask = ~0u;
    std::uint32_t ignoreLayers = ~0u;
    float brightness = 0.0f;
    bool directional = false;
    bool used = true;
};

class FlareManager
{
public:
    // The manager, made on first use; also makes the flare material while it is missing.
    static FlareManager& Get();
    static Material* GetMaterial();

    // A free slot, or a new one; its fade starts at 0 in every camera.
    int AddFlare();
    void UpdateFlare(int handle, Flare* flare, const Vector3f& positionOrDirection, bool directional,
                     float brightness, const ColorRGBAf& color, std::uint32_t layerMask, std::uint32_t ignoreLayers);
    // Frees the slot for reuse.
    void DeleteFlare(int handle);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // Fades and draws the flares for the render manager's current camera.
    void RenderFlares();
    // Moves the camera's fades towards their targets (on screen and not occluded: visible) for
    // a frame of that length: in within a third of a second, out within two thirds.
    void UpdateFades(Camera& camera, float deltaTime);

    const std::vector<FlareEntry>& GetFlares() const { return m_Flares; }
    // The camera's fade values, or null for a camera without a flare layer.
    const std::vector<float>* GetFades(Camera& camera) const;

private:
    FlareManager() = default;

    std::map<Camera*, std::vector<float>> m_Fades;
    std::vector<FlareEntry> m_Flares;
};
