// Internal calls of VemtaEngine.Camera, Light and Renderer.

#include "Runtime/BaseClasses/GameObjectBounds.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Shaders/Material.h"

#include <mono/metadata/object.h>

namespace
{
// ---- Camera ---------------------------------------------------------------------------------

MonoObject* Camera_Get_Custom_PropMain()
{
    // A static property, so there is no wrapper to resolve and nothing here raises.
    return ObjectToScripting(FindMainCamera());
}

// The point comes by pointer and the result goes back by value. When the camera cannot be
// resolved, the zero vector only fills the return value, because the exception is already pending.
Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(MonoObject* self, const Vector3f* position)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    return camera != nullptr ? camera->ScreenToWorldPoint(*position) : Vector3f(0.0f, 0.0f, 0.0f);
}

// The reverse mapping of ScreenToWorldPoint, with the same handling of a camera that is gone.
Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(MonoObject* self, const Vector3f* position)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    return camera != nullptr ? camera->WorldToScreenPoint(*position) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Width and height both come from the camera's screen viewport rectangle, so they follow the
// camera's own part of the screen rather than the whole of it.
float Camera_Get_Custom_PropPixelWidth(MonoObject* self)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    return camera != nullptr ? camera->GetScreenViewportRect().width : 0.0f;
}

float Camera_Get_Custom_PropPixelHeight(MonoObject* self)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    return camera != nullptr ? camera->GetScreenViewportRect().height : 0.0f;
}

// Managed code passes a signed int; the cast keeps its bits and applies no range check.
void Camera_Set_Custom_PropClearFlags(MonoObject* self, int flags)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetClearFlags(std::uint32_t(flags));
}

// The mask is a bit set, so the sign has no meaning: -1 from a script becomes 0xFFFFFFFF, with all
// 32 bits set.
void Camera_Set_Custom_PropCullingMask(MonoObject* self, int mask)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetCullingMask(std::uint32_t(mask));
}

MonoBoolean Camera_Get_Custom_PropOrthographic(MonoObject* self)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    // False is also the answer for a camera that could not be resolved, with the exception
    // pending.
    return camera != nullptr && camera->GetOrthographic();
}

void Camera_Set_Custom_PropOrthographic(MonoObject* self, MonoBoolean orthographic)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetOrthographic(orthographic != 0);
}

float Camera_Get_Custom_PropOrthographicSize(MonoObject* self)
{
    Camera* camera = ObjectFromScriptingAs<Camera>(self);
    return camera != nullptr ? camera->GetOrthographicSize() : 0.0f;
}

// The size is passed on as given; this binding does not check for zero or negative values. The
// clip plane and depth setters below do the same.
void Camera_Set_Custom_PropOrthographicSize(MonoObject* self, float size)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetOrthographicSize(size);
}

void Camera_Set_Custom_PropNearClipPlane(MonoObject* self, float distance)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetNear(distance);
}

void Camera_Set_Custom_PropFarClipPlane(MonoObject* self, float distance)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetFar(distance);
}

void Camera_Set_Custom_PropDepth(MonoObject* self, float depth)
{
    if (Camera* camera = ObjectFromScriptingAs<Camera>(self))
        camera->SetDepth(depth);
}

// ---- Light ----------------------------------------------------------------------------------

void Light_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
{
    // The colour goes out through the pointer. When the light cannot be resolved, the caller's
    // value stays untouched and the exception tells the script.
    if (Light* light = ObjectFromScriptingAs<Light>(self))
        *value = light->GetColor();
}

// The colour is read through the pointer only after the light has been resolved.
void Light_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (Light* light = ObjectFromScriptingAs<Light>(self))
        light->SetColor(*value);
}

// ---- Renderer -------------------------------------------------------------------------------

MonoBoolean Renderer_Get_Custom_PropEnabled(MonoObject* self)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    // Renderer has its own enabled flag and calls here, apart from those of Behaviour.
    return renderer != nullptr && renderer->GetEnabled();
}

void Renderer_Set_Custom_PropEnabled(MonoObject* self, MonoBoolean enabled)
{
    if (Renderer* renderer = ObjectFromScriptingAs<Renderer>(self))
        renderer->SetEnabled(enabled != 0);
}

MonoBoolean Renderer_Get_Custom_PropIsVisible(MonoObject* self)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    // Asks the renderer for its visibility in the scene; false also covers a wrapper that failed
    // to resolve.
    return renderer != nullptr && renderer->IsVisibleInScene();
}

void Renderer_Set_Custom_PropLightmapIndex(MonoObject* self, int index)
{
    if (Renderer* renderer = ObjectFromScriptingAs<Renderer>(self))
        renderer->SetLightmapIndex(index);
}

// The box is computed from the game object, not read from the renderer, so it covers what
// ReturnGameObjectWorldAABB gathers for that object.
AABB Renderer_Get_Custom_PropBounds(MonoObject* self)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    // A renderer without a game object gives the zero box and raises nothing, whereas an
    // unresolved renderer gives the same box with an exception pending.
    GameObject* go = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    return go != nullptr ? ReturnGameObjectWorldAABB(*go) : AABB::zero;
}

MonoObject* Renderer_Get_Custom_PropSharedMaterial(MonoObject* self)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    // Slot 0 may be read only when it exists. A renderer without materials gives null, which is a
    // normal answer and not an error.
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    // The slot holds a reference that has to be resolved to an object before it can be wrapped.
    return ObjectToScripting(renderer->GetMaterial(0).Resolve());
}

// Differs from sharedMaterial in asking the renderer for an instantiated material for slot 0. The
// two are not interchangeable: this call can change what the renderer holds, while sharedMaterial
// only reads the slot.
MonoObject* Renderer_Get_Custom_PropMaterial(MonoObject* self)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    if (renderer == nullptr)
        return nullptr;
    return ObjectToScripting(renderer->GetAndAssignInstantiatedMaterial(0, false));
}

// Replaces slot 0 only. A renderer with three materials keeps the second and third.
void Renderer_Set_Custom_PropMaterial(MonoObject* self, MonoObject* material)
{
    Renderer* renderer = ObjectFromScriptingAs<Renderer>(self);
    if (renderer == nullptr)
        return;
    // The slot must exist before it is written, so an empty list grows to one entry. The count is
    // never reduced here.
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    // The material is optional: null, a destroyed material or an object of another class clears
    // the slot without an exception.
    Object* resolved = OptionalObjectFromScripting(material, Material::GetClassIDStatic());
    // Slots are set by instance ID, with 0 for no material; the second argument is the slot index.
    renderer->SetMaterial(resolved != nullptr ? resolved->GetInstanceID() : 0, 0);
}
}  // namespace

// Connects the camera, light and renderer functions to their managed names. A function's signature
// must agree with the managed declaration, because the runtime calls it through the name alone.
void RegisterBindings_Camera()
{
    RegisterInternalCall<&Camera_Get_Custom_PropMain>("VemtaEngine.Camera::get_main");
    RegisterInternalCall<&Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint>("VemtaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint");
    RegisterInternalCall<&Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint>("VemtaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint");
    RegisterInternalCall<&Camera_Get_Custom_PropPixelWidth>("VemtaEngine.Camera::get_pixelWidth");
    RegisterInternalCall<&Camera_Get_Custom_PropPixelHeight>("VemtaEngine.Camera::get_pixelHeight");
    RegisterInternalCall<&Camera_Set_Custom_PropClearFlags>("VemtaEngine.Camera::set_clearFlags");
    RegisterInternalCall<&Camera_Set_Custom_PropCullingMask>("VemtaEngine.Camera::set_cullingMask");
    RegisterInternalCall<&Camera_Get_Custom_PropOrthographic>("VemtaEngine.Camera::get_orthographic");
    RegisterInternalCall<&Camera_Set_Custom_PropOrthographic>("VemtaEngine.Camera::set_orthographic");
    RegisterInternalCall<&Camera_Get_Custom_PropOrthographicSize>("VemtaEngine.Camera::get_orthographicSize");
    RegisterInternalCall<&Camera_Set_Custom_PropOrthographicSize>("VemtaEngine.Camera::set_orthographicSize");
    RegisterInternalCall<&Camera_Set_Custom_PropNearClipPlane>("VemtaEngine.Camera::set_nearClipPlane");
    RegisterInternalCall<&Camera_Set_Custom_PropFarClipPlane>("VemtaEngine.Camera::set_farClipPlane");
    RegisterInternalCall<&Camera_Set_Custom_PropDepth>("VemtaEngine.Camera::set_depth");

    RegisterInternalCall<&Light_CUSTOM_INTERNAL_get_color>("VemtaEngine.Light::INTERNAL_get_color");
    RegisterInternalCall<&Light_CUSTOM_INTERNAL_set_color>("VemtaEngine.Light::INTERNAL_set_color");

    RegisterInternalCall<&Renderer_Get_Custom_PropEnabled>("VemtaEngine.Renderer::get_enabled");
    RegisterInternalCall<&Renderer_Set_Custom_PropEnabled>("VemtaEngine.Renderer::set_enabled");
    RegisterInternalCall<&Renderer_Get_Custom_PropIsVisible>("VemtaEngine.Renderer::get_isVisible");
    RegisterInternalCall<&Renderer_Set_Custom_PropLightmapIndex>("VemtaEngine.Renderer::set_lightmapIndex");
    RegisterInternalCall<&Renderer_Get_Custom_PropBounds>("VemtaEngine.Renderer::get_bounds");
    RegisterInternalCall<&Renderer_Get_Custom_PropSharedMaterial>("VemtaEngine.Renderer::get_sharedMaterial");
    RegisterInternalCall<&Renderer_Get_Custom_PropMaterial>("VemtaEngine.Renderer::get_material");
    RegisterInternalCall<&Renderer_Set_Custom_PropMaterial>("VemtaEngine.Renderer::set_material");
}
