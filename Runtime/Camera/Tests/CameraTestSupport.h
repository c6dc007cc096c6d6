#pragma once
// The classes cameras and renderers need, registered once per test process, and a fixture that
// makes cameras and meshed renderers on a 480x320 window and destroys them afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Vector3.h"

class GameObject;
class Renderer;

void RegisterCameraTestClassesOnce();

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Camera& MakeCamera(const char* name = "Camera");
    // A game object with a mesh filter and mesh renderer holding a triangle in the z = 0 plane
    // spanning (-1..1, -1..1), registered in the scene.
    Renderer& MakeTriangleRenderer(const char* name, const Vector3f& position);

    std::vector<GameObject*> m_Made;
    std::vector<Object*> m_Assets;
};
