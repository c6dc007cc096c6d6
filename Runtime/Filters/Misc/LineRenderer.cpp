/*
 * Keeps a list of points and draws them as a ribbon facing the current camera. Edits to the points
 * or their space only mark the bounds as stale; UpdateRenderer recomputes them later. Render
 * brings the points to world space, lets BuildLine write camera-space vertices straight into a
 * dynamic buffer chunk, and draws that with an identity view matrix.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const std::uint32_t kLineChannels = 1 | 4 | 8;  // position, colour, first texture coordinate
// The ribbon is a strip of two vertices per point, drawn from one dynamic-buffer chunk.
const int kMaxLinePoints = int(DynamicVBO::kMaxChunkVertices / 2);

// Every draw reuses it: no allocation once it has grown.
std::vector<Vector3f> gWorldPoints;
}  // namespace

// Only widths and colours are stored; the output pointers and camera matrix belong to a single
// build and are set in Render.
template <class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(startWidth, "startWidth");
    transfer.Transfer(endWidth, "endWidth");
    transfer.Transfer(startColor, "m_StartColor");
    transfer.Transfer(endColor, "m_EndColor");
}

// A new line has nothing to draw until Reset or Awake decides on visibility.
LineRenderer::LineRenderer(BaseAllocator* allocator) : Renderer(allocator, kRendererLine)
{
    m_Visible = false;
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_UseWorldSpace = true;
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", TransferMetaFlags(0x800));
    transfer.Transfer(m_Parameters, "m_Parameters", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

void LineRenderer::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Visibility is not taken from the stored data but follows from the points: a line needs at
    // least two.
    SetVisible(m_Positions.size() > 1);
    if ((awakeMode & 1) == 0)
        m_BoundsChanged = true;
}

// The flag tells UpdateRenderer what to redo, and the pending update asks for it to be called.
void LineRenderer::MarkBoundsChanged()
{
    m_BoundsChanged = true;
    SetPendingUpdate(true);
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    MarkBoundsChanged();
    if (index < 0 || size_t(index) >= m_Positions.size())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!");
        return;
    }
    m_Positions[size_t(index)] = position;
}

// Accepts 0 to kMaxLinePoints; a refused count leaves the points as they were. Growing adds points
// at the origin, shrinking drops them from the end, and fewer than two hide the line.
void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount count must not be negative!");
        return;
    }
    if (count > kMaxLinePoints)
    {
        ErrorString("LineRenderer.SetVertexCount count is too large! A line draws at most " +
                    std::to_string(kMaxLinePoints) + " points.");
        return;
    }
    MarkBoundsChanged();
    m_Positions.resize(size_t(count), Vector3f(0, 0, 0));
    SetVisible(count > 1);
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    m_BoundsChanged = true;
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor = ConvertColorToRGBA32(start);
    m_Parameters.endColor = ConvertColorToRGBA32(end);
}

// The same numbers now mean other places, so the bounds must be computed again.
void LineRenderer::SetUseWorldSpace(bool world)
{
    m_UseWorldSpace = world;
    MarkBoundsChanged();
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    // Several edits between two updates cost a single recalculation.
    if (m_BoundsChanged)
    {
        BoundsChanged();
        m_BoundsChanged = false;
    }
}

// Boxes the points after the given transform, or as they stand when it is null.
MinMaxAABB LineRenderer::PointBox(const Matrix4x4f* transform) const
{
    MinMaxAABB box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(transform ? transform->MultiplyPoint3(p) : p);
    // Without points the box would stay in its initial empty state, so a zero-sized one at the
    // origin replaces it.
    if (m_Positions.empty())
        box = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return box;
}

void LineRenderer::GetWorldAABB(AABB& result)
{
    const Transform* transform = QueryComponent<Transform>();
    if (m_UseWorldSpace || !transform)
    {
        result = PointBox(nullptr).ToAABB();
        return;
    }
    // Each point is transformed, not the corners of a local box, which keeps the result tight
    // under rotation.
    const Matrix4x4f toWorld = transform->GetLocalToWorldMatrix();
    result = PointBox(&toWorld).ToAABB();
}

// Mirror image of GetWorldAABB: here world-space points are the ones that need converting.
AABB LineRenderer::GetLocalAABB()
{
    const Transform* transform = QueryComponent<Transform>();
    if (!m_UseWorldSpace || !transform)
        return PointBox(nullptr).ToAABB();
    const Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
    return PointBox(&toLocal).ToAABB();
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    const int count = int(m_Positions.size());
    Camera* camera = RenderManager::GetCurrentCamera();
    // Loaded data does not pass through SetVertexCount, so the upper limit is tested again before
    // a chunk is requested.
    if (count < 2 || count > kMaxLinePoints || !camera)
        return;
    gWorldPoints.clear();
    gWorldPoints.reserve(size_t(count));
    const Transform* transform = QueryComponent<Transform>();
    // BuildLine is given a world-to-camera matrix, so local points have to be in world space
    // first.
    for (const Vector3f& p : m_Positions)
        gWorldPoints.push_back(m_UseWorldSpace || !transform ? p : transform->TransformPoint(p));

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // A strip needs no index data, hence the 0. If no chunk is available, the line is skipped for
    // this draw.
    if (!vbo.GetChunk(kLineChannels, std::uint32_t(2 * count), 0, DynamicVBO::kDrawTriangleStrip, &vertices,
                      &indices))
        return;
    // A copy takes the per-draw pointers, so the member never holds addresses into a chunk that
    // has been released.
    LineParameters parameters = m_Parameters;
    MinMaxAABB scratch;
    parameters.outVertices = static_cast<LineVertex*>(vertices);
    parameters.outBounds = &scratch;
    parameters.cameraMatrix = camera->GetWorldToCameraMatrix();
    BuildLine(parameters, gWorldPoints.data(), count, gGraphicsCaps.needsColorSwap);
    vbo.ReleaseChunk(std::uint32_t(2 * count), 0);

    // The ribbon is in camera space already: only the render loop's world matrix and the
    // projection apply.
    const Matrix4x4f saved(device.GetViewMatrix());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    // The count is in triangles: a strip of n vertices has n - 2, so three points give 6 vertices
    // and 4 triangles.
    vbo.DrawChunk(channels, std::uint32_t(2 * count - 2));
    // Later draws expect the camera's view matrix, so the saved one goes back.
    device.SetViewMatrix(saved.GetPtr());
}

IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)
