/*
 * Draws the sky as textured quads from a fixed unit cube, scaled up and put through a projection
 * whose depth never reaches the far limit. RenderSkybox sets the matrices first, then DrawQuad
 * copies one face into the dynamic vertex buffer and draws it with one material pass.
 */
#include "Runtime/Camera/Skybox.h"

#include <cstring>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Copied byte for byte into the vertex chunk, so the field order has to match kPositionAndUV:
// three position floats, then two texture coordinates.
struct SkyVertex
{
    float x, y, z, u, v;
};

// Faces +z, -z, +x, -x, +y, -y, then the single-pass backdrop (the -z face again).
const SkyVertex kSkyQuads[7][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
};

const std::uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

void DrawQuad(GfxDevice& device, Material& material, Shader* shader, int quad, int pass)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk is available the face is skipped.
    if (!vbo.GetChunk(kPositionAndUV, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    std::memcpy(vertices, kSkyQuads[quad], sizeof(kSkyQuads[quad]));
    vbo.ReleaseChunk(4, 0);
    // A pass that yields no channels draws nothing, though its vertices are already written.
    if (const ChannelAssigns* channels = material.SetPassWithShader(pass, shader, 0))
        vbo.DrawChunk(*channels, 2);
}

}  // namespace

void RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Shader* shader = material->GetShader();
    // The camera's matrices for what draws after the skybox.
    SavedDeviceMatrices saved;

    // A near of 0.3 and a far of 1000 give n = 0.003 and a cube reaching 10000 units each way.
    const float n = camera.GetNear() * 0.01f;
    const float f = camera.GetFar() * 10.0f;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        camera.GetProjectionMatrixWithNear(n, projection);
    // The far plane at infinity.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    // For a perspective camera, depth at distance d becomes 0.999999 - 1.999999 * n / d: -1 at d =
    // n, and rising towards 0.999999 without reaching 1, so the far plane cannot clip the cube.
    projection.Get(2, 3) = n * -1.999999f;
    const Transform* transform = camera.QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f world;
    world.SetScale(Vector3f(f, f, f));
    // Elements 12 to 14 are the translation. Centring the cube on the camera means moving never
    // brings a face nearer; only turning changes the view.
    world[12] = position.x;
    world[13] = position.y;
    world[14] = position.z;
    device.SetProjectionMatrix(projection.GetPtr());

    // The camera's view matrix stays in force here, so the cube turns against the view. Any other
    // pass count, even 5 or 7, takes the backdrop path.
    if (material->GetPassCount() == 6)
    {
        device.SetWorldMatrix(world.GetPtr());
        for (int face = 0; face < 6; ++face)
            DrawQuad(device, *material, shader, face, face);
        return;
    }
    // With an identity view the quad stays straight ahead at z = -f, whatever way the camera
    // faces.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    Matrix4x4f scale;
    scale.SetScale(Vector3f(f, f, f));
    device.SetWorldMatrix(scale.GetPtr());
    DrawQuad(device, *material, shader, 6, 0);
}
