#pragma once
// The engine's classes, registered once per test process, and a fixture that makes cameras and
// meshed renderers on a 480x320 window and destroys them afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Vector3.h"

class GameObject;
class HeadlessGfx;
struct RGBA8Pixel;
class Renderer;
class Shader;

void RegisterCameraTestClassesOnce();

// Puts a default manager of the slot's class into the manager table when the slot is empty; true
// when it did (the caller may destroy it again).
bool EnsureManager(int slot);
// A headless GL device of the API (1 or 2) drawing on a 480x320 surface.
std::unique_ptr<HeadlessGfx> MakeHeadlessDevice(int api);

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Camera& MakeCamera(const char* name = "Camera");
    // A game object with a mesh filter and mesh renderer holding a triangle in the z = 0 plane
    // spanning (-1..1, -1..1), registered in the scene.
    Renderer& MakeTriangleRenderer(const char* name, const Vector3f& position);
    // A material on a new shader parsed from the source; both destroyed after the test.
    Material* MakeMaterial(const char* source);
    // A shader parsed from the source that the built-in resources give under that name; destroyed
    // after the test (with what the test made from it first).
    Shader* ProvideBuiltinShader(const char* name, const char* source);

    std::vector<GameObject*> m_Made;
    std::vector<Object*> m_Assets;
};

// The same on a headless GL device of the API given as the test parameter (1 or 2), with the
// level's render settings in place and the pool of temporary render textures emptied before and
// after; skipped where no OpenGL ES context can be made.
class DeviceCameraTest : public CameraTest, public ::testing::WithParamInterface<int>
{
protected:
    DeviceCameraTest();
    ~DeviceCameraTest() override;
    void SetUp() override;
    void TearDown() override;
    // A shader drawing the texture times the vertex colour, blended by the texture's alpha.
    Material* MakeTexturedMaterial(Texture* texture, bool vertexColour);
    // A pixel of the back buffer (made the active target).
    RGBA8Pixel BackBufferPixel(int x, int y);

    std::unique_ptr<HeadlessGfx> m_Gfx;
};
