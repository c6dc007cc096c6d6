/*
 * Runs arbitrary bytes through the life of a loaded mesh: read, wake, query, copy and, when a
 * graphics device exists, draw. A failed read does not end the run; the partly read mesh goes
 * through the same steps, and the failure shows only in the return value. Both meshes are
 * destroyed before returning, so many inputs can run in one process.
 */
#include "Runtime/Filters/Mesh/Tests/MeshStreamFuzzInput.h"

#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
ChannelAssigns ChannelsFor(std::uint32_t available)
{
    ChannelAssigns channels;
    // Position is bound whether or not the mesh reports it; the others only when present.
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (available & kChannelMaskNormal)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (available & kChannelMaskColor)
        channels.Bind(kShaderChannelColor, kVertexCompColor);
    if (available & kChannelMaskUV0)
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    if (available & kChannelMaskUV1)
        channels.Bind(kShaderChannelTexCoord1, VertexComponent(kVertexCompTexCoord0 + 1));
    return channels;
}
}  // namespace

bool RunMeshStreamInput(const std::uint8_t* data, std::size_t size)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    const bool read = ReadObjectFromVector(*mesh, std::vector<std::uint8_t>(data, data + size));
    // Must come before any use below, since waking is what repairs the ranges and indices.
    mesh->Awake(1);

    std::vector<std::uint32_t> triangles;
    mesh->GetTriangles(triangles);
    for (int bones : {1, 2, 4})
        mesh->GetSkinInfluence(bones);
    Mesh* scaled = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    scaled->Reset();
    scaled->Awake(4);
    Matrix4x4f stretch;
    // One negative axis makes the determinant -2, which mirrors the mesh.
    stretch.SetScale(Vector3f(2, 1, -1));
    mesh->CopyTransformed(stretch, *scaled);

    if (GetGfxDevicePtr() != nullptr)
    {
        const ChannelAssigns channels = ChannelsFor(mesh->GetAvailableChannels());
        for (unsigned i = 0; i < mesh->GetSubMeshCount() + 1; ++i)
            DrawMeshSubMesh(channels, *mesh, int(i));
        DrawMeshSubMesh(channels, *scaled, 0);
    }
    Object::DestroyAndDelete(scaled);
    Object::DestroyAndDelete(mesh);
    return read;
}
