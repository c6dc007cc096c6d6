#pragma once
// The player draws no gizmos; a program that wants to see what scripts draw (a test) installs a
// recorder, and the gizmo bindings hand it every call.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class GizmoRecorder
{
public:
    virtual ~GizmoRecorder() = default;
    virtual void SetColor(const ColorRGBAf& color) = 0;
    virtual void DrawLine(const Vector3f& from, const Vector3f& to) = 0;
    virtual void DrawCube(const Vector3f& center, const Vector3f& size) = 0;
    virtual void DrawSphere(const Vector3f& center, float radius) = 0;
};

// Null (the default) draws nothing.
void SetGizmoRecorder(GizmoRecorder* recorder);
