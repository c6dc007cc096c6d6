#pragma once
// Lens flares: a Flare asset is a texture sheet cut into images and a chain of elements laid along
// the line from a light's screen position through the view centre; a LensFlare shows one at its
// game object; a camera with a FlareLayer draws the flares after its scene. Flare assets and lens
// flare components are made by code only (the class registry has no entry for them), so in a
// loaded game flares come from nothing but the layer still runs.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class ChannelAssigns;
class Texture;
struct FlareEntry;

struct FlareElement
{
    unsigned int m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One vertex of a flare quad: position, colour, texture coordinate (channel mask 13).
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class Flare : public NamedObject
{
    REGISTER_DERIVED_CLASS(Flare, NamedObject, 121)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Flare(BaseAllocator* allocator);
    static Flare* Create();

    void Reset() override;
    void Awake(int awakeMode) override;

    // Draws the elements as quads in camera space around the camera-space position p.
    void Render(const Vector3f& p, float brightness, const FlareEntry& entry, const ChannelAssigns& channels);
    // Writes four vertices per element; answers how many it wrote.
    int BuildQuads(const Vector3f& p, float brightness, const ColorRGBAf& sourceColor, bool swapColors,
                   FlareVertex* vertices);
    // The sheet rectangle of an image: (umin, vmin, umax, vmax).
    void GetImageRect(unsigned imageIndex, float rect[4]);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    void SetUseFog(bool fog) { m_UseFog = fog; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }

private:
    void ComputeHalfTexel();

    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    float m_HalfTexel[2];
};

class LensFlare : public Behaviour
{
    REGISTER_DERIVED_CLASS(LensFlare, Behaviour, 123)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LensFlare(BaseAllocator* allocator);
    static LensFlare* Create();

    void Reset() override;
    void Awake(int awakeMode) override;
    void UpdateFlare();

    int GetHandle() const { return m_Handle; }
    void SetFlare(Flare* flare) { m_Flare = PPtr<Flare>(flare); }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    void SetBrightness(float brightness) { m_Brightness = brightness; }
    void SetIgnoreLayers(std::uint32_t layers) { m_IgnoreLayers = layers; }
    void SetDirectional(bool directional) { m_Directional = directional; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    std::uint32_t m_IgnoreLayers;
    bool m_Directional;
    int m_Handle;
};

// The camera layer that draws the flares after its camera's scene.
class FlareLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(FlareLayer, RenderLayer, 124)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FlareLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera&) override;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

// The object of that instance ID when it is a flare (references to flares cannot resolve through
// the class registry).
Flare* ResolveFlare(int instanceID);

DECLARE_REGISTER_CLASS(Flare);
DECLARE_REGISTER_CLASS(LensFlare);
DECLARE_REGISTER_CLASS(FlareLayer);
