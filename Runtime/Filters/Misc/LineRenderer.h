#pragma once
// LineRenderer: draws its points as a ribbon that faces each camera drawing it, rebuilt per draw
// straight into the device's dynamic vertex buffer. Points are world positions or local to the
// game object's transform.

#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineBuilder.h"

class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer, 120)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LineRenderer(BaseAllocator* allocator);

    void Reset() override;
    void Awake(int awakeMode) override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void GetWorldAABB(AABB& result) override;
    AABB GetLocalAABB() override;

    // An index outside the points logs an error and stores nothing.
    void SetPosition(int index, const Vector3f& position);
    // A negative count is refused with an error (it would be a huge resize).
    void SetVertexCount(int count);
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    void SetUseWorldSpace(bool world);

    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }

private:
    void MarkBoundsChanged();
    MinMaxAABB PointBox(const Matrix4x4f* transform) const;

    bool m_BoundsChanged = false;
    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

DECLARE_REGISTER_CLASS(LineRenderer);
