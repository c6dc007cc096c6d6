/*
 * Converts between absolute pointer positions and the local coordinates of the innermost clip. A
 * pass runs Begin, then balanced Push and Pop calls, then End. Begin stores the absolute pointer
 * positions once, and Apply recomputes the event from them after each change, so conversions never
 * build on one another. Entries hold rectangles already cut to their parents, which lets Pop
 * restore the outer state by dropping the top and applying again.
 */
#include "Runtime/GUI/GUIClip.h"

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/GUI/GUIDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kRootOrigin = -10000.0f;
const float kRootSize = 40000.0f;

Vector2f Transform2D(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(p.x, p.y);
}
} // namespace

GUIClipState::GUIClipState()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

GUIClipState& GetGUIClipState()
{
    static GUIClipState state;
    return state;
}

// Goes back through the GUI matrix first, then takes off the entry's corner and scroll. Under an
// identity matrix, a corner at 100 and a scroll of 20 turn an absolute 150 into 30. Outside a pass
// the answer is (0, 0).
Vector2f GUIClipState::ClipPoint(const Vector2f& absolute) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const Entry& top = m_Stack.back();
    const Vector2f p = Transform2D(m_InverseMatrix, absolute);
    return Vector2f(p.x - top.rect.x - top.scrollOffset.x, p.y - top.rect.y - top.scrollOffset.y);
}

Vector2f GUIClipState::UnclipPoint(const Vector2f& local) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const Entry& top = m_Stack.back();
    const Vector2f p = Transform2D(m_Matrix, local);
    return Vector2f(p.x + top.rect.x + top.scrollOffset.x, p.y + top.rect.y + top.scrollOffset.y);
}

// The result is in GUI coordinates, the space of Entry::rect: the GUI matrix is not applied and
// the size is not cut to the clip.
Rectf GUIClipState::UnclipRect(const Rectf& local) const
{
    if (m_Stack.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Entry& top = m_Stack.back();
    return Rectf(local.x + top.rect.x + top.scrollOffset.x, local.y + top.rect.y + top.scrollOffset.y, local.width,
                 local.height);
}

// Needs a non-empty stack, which its callers ensure before they get here.
void GUIClipState::Apply(EventRecord* event, int type)
{
    const Entry& top = m_Stack.back();
    const Vector2f mouse = ClipPoint(m_AbsoluteMousePosition);
    const Vector2f inGUI = Transform2D(m_InverseMatrix, m_AbsoluteMousePosition);
    // The left and top edges count as inside, the right and bottom ones do not, so two touching
    // rectangles never both claim the pointer and an empty one never does.
    m_MouseInside = inGUI.x >= top.rect.x && inGUI.x < top.rect.x + top.rect.width && inGUI.y >= top.rect.y &&
                    inGUI.y < top.rect.y + top.rect.height;
    if (event != nullptr)
    {
        event->mousePosition = mouse;
        // Both end points are converted and then subtracted, so the delta follows the GUI matrix:
        // at a scale of 2, an absolute move of 10 becomes 5. A scroll event keeps its own delta,
        // which is not pointer movement.
        if (type != EventRecord::kScrollWheel)
        {
            const Vector2f last = ClipPoint(m_LastAbsoluteMousePosition);
            event->delta = Vector2f(mouse.x - last.x, mouse.y - last.y);
        }
    }
    // Local zero lies at the corner plus the scroll, so the corner itself is at minus the scroll.
    // A scroll of -30 and a width of 100 show local 30 to 130.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.rect.width, top.rect.height);
    SetGUIClipRect(m_VisibleRect);
    if (type == EventRecord::kRepaint)
        LoadProjection(top);
}

void GUIClipState::LoadProjection(const Entry& top) const
{
    GfxDevice* device = GetGfxDevicePtr();
    ScreenManager& screen = GetScreenManager();
    const int screenWidth = screen.GetWidth(), screenHeight = screen.GetHeight();
    if (device == nullptr || screenWidth <= 0 || screenHeight <= 0)
        return;
    // Local p lands on pixel G(p + scroll + round(rect - render offset)) with G the GUI matrix, the
    // origin at the top left: the entry's pixels map one to one onto the screen's.
    const float tx = std::round(top.rect.x - top.renderOffset.x);
    const float ty = std::round(top.rect.y - top.renderOffset.y);
    Matrix4x4f projection;
    // Bottom and top are swapped to make y grow downwards, as GUI coordinates do.
    projection.SetOrtho(0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight), 0.0f, -1.0f, 100.0f);
    Matrix4x4f translate;
    // The scroll is added after the rounding, so a fractional scroll still shifts the contents by
    // a fraction of a pixel.
    translate.SetTranslate(Vector3f(tx + top.scrollOffset.x, ty + top.scrollOffset.y, 0.0f));
    const Matrix4x4f placed = MultiplyMatrices4x4(m_Matrix, translate);
    const Matrix4x4f full = MultiplyMatrices4x4(projection, placed);
    SetViewportFromRect(Rectf(0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
    device->SetProjectionMatrix(full.GetPtr());
    // The projection already holds the whole placement, so the view must add nothing.
    device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

void GUIClipState::Begin(EventRecord* event, int type)
{
    if (event != nullptr)
    {
        // Must happen before Apply, which overwrites the event's position and delta with local
        // values. The previous position is recovered from the delta. A null event leaves the
        // stored positions of the last pass.
        m_AbsoluteMousePosition = event->mousePosition;
        m_LastAbsoluteMousePosition = Vector2f(event->mousePosition.x - event->delta.x,
                                               event->mousePosition.y - event->delta.y);
    }
    m_Stack.clear();
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    Entry root;
    root.rect = Rectf(kRootOrigin, kRootOrigin, kRootSize, kRootSize);
    // The scroll cancels the root's corner: p + 10000 - 10000 = p, so at the root local
    // coordinates equal GUI coordinates.
    root.scrollOffset = Vector2f(-kRootOrigin, -kRootOrigin);
    root.accumulatedOffset = Vector2f(0.0f, 0.0f);
    root.renderOffset = Vector2f(0.0f, 0.0f);
    m_Stack.push_back(root);
    Apply(event, type);
}

void GUIClipState::Push(EventRecord* event, int type, const Rectf& rect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const Entry parent = m_Stack.back();
    Vector2f scroll = scrollOffset;
    // The rectangle arrives in the parent's local coordinates; adding the parent's corner and
    // scroll brings it into GUI coordinates.
    float x = rect.x + parent.rect.x + parent.scrollOffset.x;
    float y = rect.y + parent.rect.y + parent.scrollOffset.y;
    float right = x + rect.width;
    float bottom = y + rect.height;
    // What is cut off the left goes into the scroll, so the contents stay put. With the parent at
    // 100 and x at 70, the scroll drops by 30 and x becomes 100, leaving local zero at 70.
    if (x < parent.rect.x)
    {
        scroll.x += x - parent.rect.x;
        x = parent.rect.x;
    }
    if (y < parent.rect.y)
    {
        scroll.y += y - parent.rect.y;
        y = parent.rect.y;
    }
    // The outer max keeps the size from going negative. For a parent spanning 100 to 300 and a
    // child from 350 to 400, right becomes 350 and the width 0.
    right = std::max(std::min(right, parent.rect.x + parent.rect.width), x);
    bottom = std::max(std::min(bottom, parent.rect.y + parent.rect.height), y);

    Entry entry;
    entry.rect = Rectf(x, y, right - x, bottom - y);
    entry.scrollOffset = scroll;
    entry.accumulatedOffset = Vector2f(parent.accumulatedOffset.x + scroll.x, parent.accumulatedOffset.y + scroll.y);
    // A reset makes local zero draw at minus the given render offset, wherever the entry lies: x =
    // 200 with no scroll and no offset stores 200, and LoadProjection subtracts it again.
    // Otherwise the entry draws relative to the same target as its parent.
    entry.renderOffset = resetOffset ? Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y)
                                     : parent.renderOffset;
    m_Stack.push_back(entry);
    Apply(event, type);
}

void GUIClipState::Pop(EventRecord* event, int type)
{
    // The root entry stays until End, so Apply always finds a top.
    if (m_Stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, type);
}

void GUIClipState::End(int type)
{
    if (type != EventRecord::kIgnore && type != EventRecord::kUsed && m_Stack.size() != 1)
    {
        const char* what = m_Stack.empty() ? "GUI Error: You are popping more GUIClips than you are pushing. Make sure "
                                             "they are balanced (type:"
                                           : "GUI Error: You are pushing more GUIClips than you are popping. Make sure "
                                             "they are balanced (type:";
        ErrorString(FormatString("%s%d)", what, type));
    }
    // Takes off a single entry even when more are left; the next Begin clears the rest. Apply is
    // not run, so the clip rectangle and pointer state stay as they were.
    if (!m_Stack.empty())
        m_Stack.pop_back();
}

// Drops all entries without a balance check. Until the next Begin, Push and Pop log an error and
// do nothing.
void GUIClipState::EndThroughException()
{
    m_Stack.clear();
}

namespace
{
bool IsFinite(const Matrix4x4f& matrix)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix.GetPtr()[i]))
            return false;
    return true;
}
} // namespace

void GUIClipState::SetMatrix(EventRecord* event, int type, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // A NaN or infinite entry passes the pivot test but would carry into every hit test and draw.
    if (!IsFinite(matrix) || !InvertMatrix4x4Full(matrix, inverse) || !IsFinite(inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    // The pair is replaced together, after all tests have passed, so a rejected matrix leaves the
    // former one and its inverse in force.
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // Outside a pass the matrix is just stored, and the next Begin resets it to identity.
    if (!m_Stack.empty())
        Apply(event, type);
}
