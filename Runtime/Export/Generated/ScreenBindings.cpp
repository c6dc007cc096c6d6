// Internal calls of VemtaEngine.Screen and Gizmos. The player has no scene view, so the gizmo
// calls accept their arguments and draw nothing, unless a recorder is installed.

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Export/Generated/GizmoRecorder.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// Asks the screen manager on every call and caches nothing, so a script sees the manager's current
// value.
int Screen_Get_Custom_PropWidth()
{
    return GetScreenManager().GetWidth();
}

int Screen_Get_Custom_PropHeight()
{
    return GetScreenManager().GetHeight();
}

// Null means that nothing is recording. The gizmo calls test this before they dereference their
// arguments, so without a recorder the pointers are not read.
GizmoRecorder* s_GizmoRecorder = nullptr;

void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf* color)
{
    if (s_GizmoRecorder != nullptr)
        s_GizmoRecorder->SetColor(*color);
}

void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3f* center, const Vector3f* size)
{
    if (s_GizmoRecorder != nullptr)
        s_GizmoRecorder->DrawCube(*center, *size);
}

void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3f* center, float radius)
{
    if (s_GizmoRecorder != nullptr)
        s_GizmoRecorder->DrawSphere(*center, radius);
}

void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f* from, const Vector3f* to)
{
    if (s_GizmoRecorder != nullptr)
        s_GizmoRecorder->DrawLine(*from, *to);
}
}  // namespace

// Keeps the bare pointer and takes no ownership: the caller must keep the recorder alive while it
// is installed, and passing null makes the gizmo calls do nothing again.
void SetGizmoRecorder(GizmoRecorder* recorder)
{
    s_GizmoRecorder = recorder;
}

void RegisterBindings_Screen()
{
    RegisterInternalCall<&Screen_Get_Custom_PropWidth>("VemtaEngine.Screen::get_width");
    RegisterInternalCall<&Screen_Get_Custom_PropHeight>("VemtaEngine.Screen::get_height");

    // The gizmo calls skip the main-thread check, so one made on another thread raises no
    // exception. With a recorder installed, its methods run on whichever thread the script called
    // from.
    RegisterThreadSafeInternalCall<&Gizmos_CUSTOM_INTERNAL_set_color>("VemtaEngine.Gizmos::INTERNAL_set_color");
    RegisterThreadSafeInternalCall<&Gizmos_CUSTOM_INTERNAL_CALL_DrawCube>("VemtaEngine.Gizmos::INTERNAL_CALL_DrawCube");
    RegisterThreadSafeInternalCall<&Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere>("VemtaEngine.Gizmos::INTERNAL_CALL_DrawSphere");
    RegisterThreadSafeInternalCall<&Gizmos_CUSTOM_INTERNAL_CALL_DrawLine>("VemtaEngine.Gizmos::INTERNAL_CALL_DrawLine");
}
