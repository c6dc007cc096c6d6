#pragma once
// Halos: glows around points in the scene, each a fan of eight triangles on a camera-facing square
// whose centre is raised towards the viewer. The level's HaloManager keeps every halo and draws
// them all in one batch when a camera's render loop reaches the transparent queue. Lights that
// draw a halo feed it; Halo components and halo layers are made by code only (the class registry
// has no entry for them).

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Material;

struct HaloEntry
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    std::int32_t handle = 0;
    std::uint32_t layerMask = 1;
};

// One strip vertex: position, colour, texture coordinate (channel mask 13).
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class HaloManager : public LevelGameManager, public RenderQueueCallback
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager, 127)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kRenderQueue = 3000, kMaxDrawnHalos = 3120, kVerticesPerHalo = 21 };

    explicit HaloManager(BaseAllocator* allocator) : LevelGameManager(allocator) {}
    ~HaloManager() override;

    void Awake(int awakeMode) override;

    // A new halo at the origin, black, size 1, layer 0; its handle (never 0).
    int AddHalo();
    // Handles no halo holds are ignored.
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, std::uint32_t layerMask);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    // The material all halos draw with; null until a manager wakes with the halo shader there.
    static Material* GetHaloMaterial();
    // Draws the halos for the current camera.
    void RenderQueue() override;
    // Writes the strip of the halos the camera sees (at most kMaxDrawnHalos of the entries are
    // considered); answers how many it wrote. vertices holds kVerticesPerHalo per halo.
    static int BuildHalos(const HaloEntry* halos, int count, const Matrix4x4f& worldToCamera,
                          std::uint32_t cullingMask, bool swapColors, HaloVertex* vertices);

private:
    std::vector<HaloEntry> m_Halos;
    bool m_Registered = false;
};

// The level's halo manager, or null.
HaloManager* GetHaloManagerPtr();

// A halo of its own on the game object's position.
class Halo : public Behaviour
{
    REGISTER_DERIVED_CLASS(Halo, Behaviour, 122)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Halo(BaseAllocator* allocator);
    static Halo* Create();

    void Reset() override;
    void Awake(int awakeMode) override;
    int GetHandle() const { return m_Handle; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    void SetSize(float size) { m_Size = size; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void UpdateHalo();

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

// A render layer that does nothing before or after its camera renders.
class HaloLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(HaloLayer, RenderLayer, 125)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HaloLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera&) override {}
};

DECLARE_REGISTER_CLASS(HaloManager);
DECLARE_REGISTER_CLASS(Halo);
DECLARE_REGISTER_CLASS(HaloLayer);
