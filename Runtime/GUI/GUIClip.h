#pragma once
// The stack of nested clipping rectangles of a GUI pass. Every change of the top entry brings the
// given event's pointer position and delta into the top entry's local coordinates, tells style
// drawing which local rectangle is visible and, for repaint events, loads a projection under which
// local (0, 0) lands on the entry's corner on screen. The GUI matrix sits on top of the stack.

#include "Runtime/Input/EventRecord.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class GUIClipState
{
public:
    struct Entry
    {
        Rectf rect;                  // GUI coordinates, clipped to the parent
        Vector2f scrollOffset;       // the contents' origin from the rectangle's corner
        Vector2f accumulatedOffset;  // the parent's accumulated offset plus this scroll offset
        Vector2f renderOffset;
    };

    GUIClipState();

    // The event may be null: then only the stack changes.
    void Begin(EventRecord* event, int type);
    void Push(EventRecord* event, int type, const Rectf& rect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    void Pop(EventRecord* event, int type);
    void End(int type);
    void EndThroughException();
    void SetMatrix(EventRecord* event, int type, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    Vector2f ClipPoint(const Vector2f& absolute) const;
    Vector2f UnclipPoint(const Vector2f& local) const;
    Rectf UnclipRect(const Rectf& local) const;

    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    bool GetEnabled() const { return m_MouseInside; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    std::size_t GetDepth() const { return m_Stack.size(); }
    const Entry& GetTop() const { return m_Stack.back(); }

private:
    void Apply(EventRecord* event, int type);
    void LoadProjection(const Entry& top) const;

    std::vector<Entry> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_LastAbsoluteMousePosition;
    Rectf m_VisibleRect;
    bool m_MouseInside = false;
};

GUIClipState& GetGUIClipState();
