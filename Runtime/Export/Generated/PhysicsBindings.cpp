// Internal calls of VemtaEngine.Rigidbody and VemtaEngine.Collider, and the Collision object that
// scripts receive with "OnCollisionEnter", "OnCollisionStay" and "OnCollisionExit".

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/CollisionConversionHook.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectConverters.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
// A required argument of the class: null (with the exception pending) when it is missing,
// destroyed or of another class.
template <class T>
T* PhysicsObjectFromScripting(MonoObject* wrapper)
{
    // Passing T's class ID is what makes the static_cast below valid: an object of another class
    // comes back as null instead of being cast.
    Object* object = ScriptingWrapperToObject(wrapper, T::kClassID);
    // The exception is only left pending and this function still returns, so callers have to test
    // the result and leave without touching the object.
    if (object == nullptr)
        RaiseNullReferenceException();
    return static_cast<T*>(object);
}

Rigidbody* RigidbodyFromScripting(MonoObject* wrapper)
{
    return PhysicsObjectFromScripting<Rigidbody>(wrapper);
}

Collider* ColliderFromScripting(MonoObject* wrapper)
{
    return PhysicsObjectFromScripting<Collider>(wrapper);
}

// The result travels through the caller's pointer. When the body does not resolve, nothing is
// written and the pending exception is the only answer; the other INTERNAL_get functions below
// follow the same pattern.
void Rigidbody_CUSTOM_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        *value = body->GetVelocity();
}

// The setters take their value by address too, and read it only after the body has resolved.
void Rigidbody_CUSTOM_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        body->SetVelocity(*value);
}

void Rigidbody_CUSTOM_INTERNAL_get_angularVelocity(MonoObject* self, Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        *value = body->GetAngularVelocity();
}

void Rigidbody_CUSTOM_INTERNAL_set_angularVelocity(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        body->SetAngularVelocity(*value);
}

void Rigidbody_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        *value = body->GetPosition();
}

void Rigidbody_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        body->SetPosition(*value);
}

void Rigidbody_CUSTOM_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        *value = body->GetRotation();
}

void Rigidbody_CUSTOM_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        body->SetRotation(*value);
}

// The null test comes first, so an unresolved body answers false with the exception pending and
// IsKinematic is not called on it.
MonoBoolean Rigidbody_Get_Custom_PropIsKinematic(MonoObject* self)
{
    Rigidbody* body = RigidbodyFromScripting(self);
    return body != nullptr && body->IsKinematic();
}

void Rigidbody_Set_Custom_PropIsKinematic(MonoObject* self, MonoBoolean value)
{
    if (Rigidbody* body = RigidbodyFromScripting(self))
        body->SetIsKinematic(value != 0);
}

// Only a mesh is stored: the wrapper of any other object (a script can pass one through a cast of
// its own) clears the reference instead.
void MeshCollider_Set_Custom_PropSharedMesh(MonoObject* self, MonoObject* value)
{
    // The collider itself is required, so a missing one raises; the mesh below is optional.
    MeshCollider* collider = PhysicsObjectFromScripting<MeshCollider>(self);
    if (collider == nullptr)
        return;
    // Calls the plain lookup instead of PhysicsObjectFromScripting because that one would raise:
    // assigning null is a legitimate way to take the mesh away. A null value and a wrapper that is
    // not a mesh both end up as a null pointer here.
    Object* mesh = value != nullptr ? ScriptingWrapperToObject(value, Mesh::kClassID) : nullptr;
    collider->SetSharedMesh(PPtr<Mesh>(static_cast<Mesh*>(mesh)));
}

MonoBoolean Collider_Get_Custom_PropIsTrigger(MonoObject* self)
{
    Collider* collider = ColliderFromScripting(self);
    return collider != nullptr && collider->GetIsTrigger();
}

// A null result can come from an unresolved collider, in which case an exception is pending as
// well.
MonoObject* Collider_Get_Custom_PropAttachedRigidbody(MonoObject* self)
{
    Collider* collider = ColliderFromScripting(self);
    return collider != nullptr ? ObjectToScripting(collider->GetRigidbody()) : nullptr;
}

void Collider_CUSTOM_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    if (Collider* collider = ColliderFromScripting(self))
        *value = collider->GetBounds();
}

// Returns its vector directly, so the unresolved case needs a value of its own: the zero vector,
// with the exception pending.
Vector3f Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Collider* collider = ColliderFromScripting(self);
    if (collider == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // The engine call also reports the squared distance; the script interface has no place for it,
    // so it is dropped.
    float squaredDistance;
    return collider->ClosestPointOnBounds(*position, squaredDistance);
}

// ---- Physics queries -------------------------------------------------------------------------

// Whether a field of a value type sits at the offset of a native mirror.
bool ContactFieldAt(MonoClass* klass, const char* name, std::size_t offset);

// The managed RaycastHit as native code writes it; checked against the class once.
struct ScriptingRaycastHit
{
    // Member order and types are a contract with the managed struct and can only be changed
    // together with it. With vectors of three floats and a uv of two, the collider lies at offset
    // 12 + 12 + 4 + 4 + 8 = 40, and the whole record takes 48 bytes on a 64-bit platform.
    Vector3f point;
    Vector3f normal;
    std::uint32_t faceIndex;
    float distance;
    Vector2f uv;
    MonoObject* collider;
};

// Caches its verdict per class pointer, so the field lookups run again only when the common
// classes hold a different RaycastHit class. At the start both pointers may be null; they then
// compare equal and the answer is false without a logged error.
bool RaycastHitLayoutMatches()
{
    static MonoClass* checkedClass = nullptr;
    static bool matches = false;
    MonoClass* klass = GetMonoManager().GetCommonClasses().raycastHit;
    if (klass == checkedClass)
        return matches;
    // Remembered before the checks run, so a failing class is also checked, and its error logged,
    // only once.
    checkedClass = klass;
    std::uint32_t alignment = 0;
    // The null test must stay first, since the later terms use the class. The size is compared as
    // well as the offsets because a managed field added at the end would leave the known offsets
    // unchanged but make the elements larger.
    matches = klass != nullptr &&
              mono_class_value_size(klass, &alignment) == static_cast<int>(sizeof(ScriptingRaycastHit)) &&
              ContactFieldAt(klass, "m_Point", offsetof(ScriptingRaycastHit, point)) &&
              ContactFieldAt(klass, "m_Normal", offsetof(ScriptingRaycastHit, normal)) &&
              ContactFieldAt(klass, "m_FaceID", offsetof(ScriptingRaycastHit, faceIndex)) &&
              ContactFieldAt(klass, "m_Distance", offsetof(ScriptingRaycastHit, distance)) &&
              ContactFieldAt(klass, "m_UV", offsetof(ScriptingRaycastHit, uv)) &&
              ContactFieldAt(klass, "m_Collider", offsetof(ScriptingRaycastHit, collider));
    if (!matches)
        ErrorString("Managed struct VemtaEngine.RaycastHit does not have the layout the engine writes "
                    "(point, normal, face index, distance, uv, collider); queries answer no hit.");
    return matches;
}

// Writes a hit into a managed record, its collider as the collider's wrapper (stored with the
// collector's barrier: the record may live in a managed object).
void StoreHit(const RaycastHit& hit, ScriptingRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceIndex = hit.faceIndex;
    out.distance = hit.distance;
    out.uv = hit.uv;
    mono_gc_wbarrier_generic_store(&out.collider, ObjectToScripting(hit.collider));
}

// Clears a record's collider before a query; a null reference is nothing for the collector to
// track, so the plain store needs no barrier.
void ClearHitCollider(ScriptingRaycastHit& out)
{
    out.collider = nullptr;
}

// The unit direction of a script's ray; false when it is too short to have one.
bool NormalizedDirection(const Vector3f& direction, Vector3f& unit)
{
    // Example: (0, 0, 2) has length 2 and gives (0, 0, 1), while (0, 0, 0) is refused and unit
    // stays unwritten.
    const float length = Magnitude(direction);
    // Written as a negated comparison so that a NaN length is refused too, because comparing NaN
    // with > yields false. The second test refuses an infinite length, which would otherwise
    // divide finite components down to zero.
    if (!(length > 0.00001f) || !std::isfinite(length))
        return false;
    unit = direction / length;
    return true;
}

// Gives the manager only while hits can be written in the layout scripts expect, so its users need
// a single null test for both conditions. Queries that produce no RaycastHit, such as
// OverlapSphere and CheckSphere, ask for the manager directly.
PhysicsManager* QueryManager()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && RaycastHitLayoutMatches() ? manager : nullptr;
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                   ScriptingRaycastHit* hit, float distance, int layerMask)
{
    // Done before anything can fail, so that each way out without a hit leaves a null collider.
    // The other fields of the record then keep what the caller had in them.
    ClearHitCollider(*hit);
    Vector3f unit;
    PhysicsManager* manager = QueryManager();
    RaycastHit found;
    // The order matters: NormalizedDirection fills unit, and the ray is built from it only after
    // that succeeded. Since the ray gets the unit direction, the length of the script's vector
    // does not scale distance.
    if (manager == nullptr || !NormalizedDirection(*direction, unit) ||
        !manager->Raycast(Ray(*origin, unit), distance, found, layerMask))
        return false;
    StoreHit(found, *hit);
    return true;
}

// Same checks as Internal_Raycast but with no record to fill. It still goes through QueryManager,
// so a layout mismatch makes it answer false as well.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                       float distance, int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = QueryManager();
    return manager != nullptr && NormalizedDirection(*direction, unit) &&
           manager->RaycastTest(Ray(*origin, unit), distance, layerMask);
}

// The hits are gathered natively first; the array is made and filled one converted record at a
// time, so that no managed slot ever holds a native pointer while wrappers are being allocated.
MonoArray* Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                                                  int layerMask)
{
    // Fetched ahead of the checks because the answer without hits is also an array of this class.
    MonoClass* klass = GetMonoManager().GetCommonClasses().raycastHit;
    Vector3f unit;
    PhysicsManager* manager = QueryManager();
    // A script gets an empty array here, not null, unless the class itself is absent. Past this
    // point klass is known to be set, because QueryManager yields a manager only when the layout
    // check passed, and that check fails on a null class.
    if (manager == nullptr || !NormalizedDirection(*direction, unit))
        return klass != nullptr ? mono_array_new(mono_domain_get(), klass, 0) : nullptr;
    const std::vector<RaycastHit>& hits = manager->RaycastAll(Ray(*origin, unit), distance, layerMask);
    // RaycastAll hands back a reference to a vector kept elsewhere. Working on a copy means that
    // the array size and the loop stay in step even if that vector changes while wrappers are
    // being made.
    const std::vector<RaycastHit> gathered(hits.begin(), hits.end());
    MonoArray* array = mono_array_new(mono_domain_get(), klass, gathered.size());
    for (std::size_t i = 0; i < gathered.size(); ++i)
    {
        ScriptingRaycastHit record;
        // StoreHit writes this slot through the collector's barrier, so it is given a defined
        // value first.
        record.collider = nullptr;
        StoreHit(gathered[i], record);
        // The native size serves as the element stride, which is right only because the layout
        // check found it equal to the managed size. mono_value_copy knows the class and so stores
        // the collider reference in the array with the barrier it needs.
        mono_value_copy(mono_array_addr_with_size(array, sizeof(ScriptingRaycastHit), i), &record, klass);
    }
    return array;
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                       const Vector3f* direction, ScriptingRaycastHit* hit,
                                                       float distance, int layerMask)
{
    // As in Internal_Raycast, the collider is cleared first and the rest of the record is written
    // only on a hit.
    ClearHitCollider(*hit);
    Vector3f unit;
    PhysicsManager* manager = QueryManager();
    RaycastHit found;
    if (manager == nullptr || !NormalizedDirection(*direction, unit) ||
        !manager->CapsuleCast(*point1, *point2, radius, unit, distance, found, layerMask))
        return false;
    StoreHit(found, *hit);
    return true;
}

MonoArray* Physics_CUSTOM_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int layerMask)
{
    // The elements are plain references to collider wrappers, so the RaycastHit layout plays no
    // part in this query.
    MonoClass* klass = GetMonoManager().GetCommonClasses().collider;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    std::vector<Collider*> gathered;
    // Without a manager the vector stays empty and the script receives an array of length 0.
    if (manager != nullptr)
        gathered = manager->OverlapSphere(*position, radius, layerMask);
    MonoArray* array = mono_array_new(mono_domain_get(), klass, gathered.size());
    // mono_array_setref stores with the collector's barrier; a plain assignment into the array
    // would bypass it.
    for (std::size_t i = 0; i < gathered.size(); ++i)
        mono_array_setref(array, i, ObjectToScripting(gathered[i]));
    return array;
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->CheckSphere(*position, radius, layerMask);
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->CheckCapsule(*start, *end, radius, layerMask);
}

// Both colliders are required. The second is looked up only after the first has resolved, so at
// most one exception is raised for a call.
void Physics_CUSTOM_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, bool ignore)
{
    Collider* a = ColliderFromScripting(collider1);
    if (a == nullptr)
        return;
    Collider* b = ColliderFromScripting(collider2);
    if (b == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(*a, *b, ignore);
}

// ---- Collision -------------------------------------------------------------------------------

// The managed ContactPoint as native code writes it; checked against the class once.
struct ScriptingContactPoint
{
    // The same kind of contract as ScriptingRaycastHit, checked in GetCollisionFields. With
    // vectors of three floats, the two references lie at offsets 24 and 32 on a 64-bit platform
    // and the record takes 40 bytes.
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};

// Field handles for building a Collision, looked up once per pair of classes. The two class
// pointers double as the cache key, and a null handle means that the field was not found or not
// looked up.
struct CollisionFields
{
    MonoClass* collision = nullptr;
    MonoClass* contactPoint = nullptr;
    MonoClassField* relativeVelocity = nullptr;
    MonoClassField* rigidbody = nullptr;
    MonoClassField* collider = nullptr;
    MonoClassField* contacts = nullptr;
    bool contactLayoutMatches = false;
};

// Mono counts a value type's field offsets as if the struct were boxed, with the object header in
// front, so the header is taken off before comparing. With a 16-byte header, a field reported at
// 28 sits at 12 in the native struct. A field that is missing under this name counts as a
// mismatch.
bool ContactFieldAt(MonoClass* klass, const char* name, std::size_t offset)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr && mono_field_get_offset(field) - sizeof(MonoObject) == offset;
}

const CollisionFields& GetCollisionFields()
{
    static CollisionFields fields;
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    // Both classes have to be the ones seen last; if either has changed, all handles are looked up
    // again, since a field handle belongs to its class.
    if (fields.collision == classes.collision && fields.contactPoint == classes.contactPoint)
        return fields;
    // Resets everything first, so that the early return below cannot leave handles of a former
    // class next to the new class pointers.
    fields = CollisionFields();
    fields.collision = classes.collision;
    fields.contactPoint = classes.contactPoint;
    // With a class missing, the field handles stay null, which ConvertCollisionToScripting takes
    // as a reason to build nothing.
    if (fields.collision == nullptr || fields.contactPoint == nullptr)
        return fields;
    fields.relativeVelocity = mono_class_get_field_from_name(fields.collision, "m_RelativeVelocity");
    fields.rigidbody = mono_class_get_field_from_name(fields.collision, "m_Rigidbody");
    fields.collider = mono_class_get_field_from_name(fields.collision, "m_Collider");
    fields.contacts = mono_class_get_field_from_name(fields.collision, "m_Contacts");
    MonoClass* point = fields.contactPoint;
    int alignment = 0;
    // Only the contact struct needs its layout proven, because its records are copied in whole.
    // The fields of Collision are set one at a time through their handles, so their offsets do not
    // matter here.
    fields.contactLayoutMatches =
        mono_class_value_size(point, reinterpret_cast<std::uint32_t*>(&alignment)) ==
            static_cast<int>(sizeof(ScriptingContactPoint)) &&
        ContactFieldAt(point, "m_Point", offsetof(ScriptingContactPoint, point)) &&
        ContactFieldAt(point, "m_Normal", offsetof(ScriptingContactPoint, normal)) &&
        ContactFieldAt(point, "m_ThisCollider", offsetof(ScriptingContactPoint, thisCollider)) &&
        ContactFieldAt(point, "m_OtherCollider", offsetof(ScriptingContactPoint, otherCollider));
    if (!fields.contactLayoutMatches)
        ErrorString("Managed struct VemtaEngine.ContactPoint does not have the layout the engine writes "
                    "(point, normal, this collider, other collider); collisions reach scripts without contacts.");
    return fields;
}
// The Collision always describes the other party of the pair: the side that receives the message
// is actor 0's while the record is not flipped.
MonoObject* ConvertCollisionToScripting(ContactRecord* record)
{
    const CollisionFields& fields = GetCollisionFields();
    // Gives up with null when any field is missing, so a script never receives a Collision that is
    // only partly filled.
    if (fields.collision == nullptr || fields.relativeVelocity == nullptr || fields.rigidbody == nullptr ||
        fields.collider == nullptr || fields.contacts == nullptr)
        return nullptr;
    MonoObject* collision = mono_object_new(mono_domain_get(), fields.collision);
    const bool flipped = record->flipped;
    // The sign follows the receiving side. A recorded velocity of (0, -3, 0) reaches side 0 as (0,
    // 3, 0), and side 1, where the record is flipped, as (0, -3, 0).
    Vector3f relativeVelocity = flipped ? record->relativeVelocity : -record->relativeVelocity;
    // mono_field_set_value takes the address of the data for a value type, as here, but the object
    // pointer itself for a reference, as in the two calls below.
    mono_field_set_value(collision, fields.relativeVelocity, &relativeVelocity);
    // An unflipped record goes to side 0, so the other party is body1 and collider1; flipping
    // swaps them.
    mono_field_set_value(collision, fields.rigidbody, ObjectToScripting(flipped ? record->body0 : record->body1));
    mono_field_set_value(collision, fields.collider,
                         ObjectToScripting(flipped ? record->collider0 : record->collider1));

    // A layout mismatch sets the count to 0, so the script gets an empty contacts array and not
    // null. It also keeps the copy loop from running with a wrong element size.
    const int count = fields.contactLayoutMatches ? static_cast<int>(record->points.size()) : 0;
    MonoArray* contacts = mono_array_new(mono_domain_get(), fields.contactPoint, count);
    for (int i = 0; i < count; ++i)
    {
        const ContactPointRecord& source = record->points[i];
        ScriptingContactPoint point;
        point.point = source.point;
        // Turned around for side 1 only, the opposite case from the relative velocity above, which
        // is negated for side 0.
        point.normal = flipped ? -source.normal : source.normal;
        // Here "this" is the side that receives the message. The colliders are taken from the
        // contact point itself, not from the pair as a whole.
        point.thisCollider = ObjectToScripting(flipped ? source.shapeCollider1 : source.shapeCollider0);
        point.otherCollider = ObjectToScripting(flipped ? source.shapeCollider0 : source.shapeCollider1);
        // Copying with the class at hand lets Mono store both collider references with barriers; a
        // raw memory copy would not.
        mono_value_copy(mono_array_addr_with_size(contacts, sizeof(ScriptingContactPoint), i), &point,
                        fields.contactPoint);
    }
    mono_field_set_value(collision, fields.contacts, contacts);
    return collision;
}

// Fits the converter to the hook's untyped signature. The cast is unchecked, so whoever invokes
// the hook must pass a ContactRecord.
MonoObject* ConvertCollisionRecord(void* record)
{
    return ConvertCollisionToScripting(static_cast<ContactRecord*>(record));
}

// An unresolved controller answers 0 with the exception pending, so 0 alone does not prove that a
// move took place.
int CharacterController_CUSTOM_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion)
{
    CharacterController* controller = PhysicsObjectFromScripting<CharacterController>(self);
    return controller != nullptr ? controller->Move(*motion) : 0;
}

// The fields are set one by one through the runtime, so that the references are stored with the
// collector's barriers.
void* ConvertControllerHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().controllerColliderHit;
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    // Looks each field up by name on each call. A name the class does not have is skipped without
    // a message: that field keeps its default and the remaining ones are still set.
    auto set = [&](const char* name, void* value) {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            mono_field_set_value(object, field, value);
    };
    // Local copies are needed because the record is const, while Mono takes the address of a value
    // as a plain void pointer.
    Vector3f point = hit.point, normal = hit.normal, direction = hit.moveDirection;
    float length = hit.moveLength;
    set("m_Controller", ObjectToScripting(&controller));
    set("m_Collider", ObjectToScripting(hit.other));
    set("m_Point", &point);
    set("m_Normal", &normal);
    set("m_MoveDirection", &direction);
    set("m_MoveLength", &length);
    return object;
}
} // namespace

// Binds the functions above to their managed names, which must match the declarations in the
// scripting classes letter for letter. The functions live in an unnamed namespace, so other source
// files reach them only through the pointers handed over here.
void RegisterBindings_Physics()
{
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_get_velocity>("VemtaEngine.Rigidbody::INTERNAL_get_velocity");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_set_velocity>("VemtaEngine.Rigidbody::INTERNAL_set_velocity");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_get_angularVelocity>("VemtaEngine.Rigidbody::INTERNAL_get_angularVelocity");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_set_angularVelocity>("VemtaEngine.Rigidbody::INTERNAL_set_angularVelocity");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_get_position>("VemtaEngine.Rigidbody::INTERNAL_get_position");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_set_position>("VemtaEngine.Rigidbody::INTERNAL_set_position");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_get_rotation>("VemtaEngine.Rigidbody::INTERNAL_get_rotation");
    RegisterInternalCall<&Rigidbody_CUSTOM_INTERNAL_set_rotation>("VemtaEngine.Rigidbody::INTERNAL_set_rotation");
    RegisterInternalCall<&Rigidbody_Get_Custom_PropIsKinematic>("VemtaEngine.Rigidbody::get_isKinematic");
    RegisterInternalCall<&Rigidbody_Set_Custom_PropIsKinematic>("VemtaEngine.Rigidbody::set_isKinematic");
    RegisterInternalCall<&Collider_Get_Custom_PropIsTrigger>("VemtaEngine.Collider::get_isTrigger");
    RegisterInternalCall<&MeshCollider_Set_Custom_PropSharedMesh>("VemtaEngine.MeshCollider::set_sharedMesh");
    RegisterInternalCall<&Collider_Get_Custom_PropAttachedRigidbody>("VemtaEngine.Collider::get_attachedRigidbody");
    RegisterInternalCall<&Collider_CUSTOM_INTERNAL_get_bounds>("VemtaEngine.Collider::INTERNAL_get_bounds");
    RegisterInternalCall<&Collider_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds>("VemtaEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast>("VemtaEngine.Physics::INTERNAL_CALL_Internal_Raycast");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_Internal_RaycastTest>("VemtaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_RaycastAll>("VemtaEngine.Physics::INTERNAL_CALL_RaycastAll");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast>("VemtaEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_OverlapSphere>("VemtaEngine.Physics::INTERNAL_CALL_OverlapSphere");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_CheckSphere>("VemtaEngine.Physics::INTERNAL_CALL_CheckSphere");
    RegisterInternalCall<&Physics_CUSTOM_INTERNAL_CALL_CheckCapsule>("VemtaEngine.Physics::INTERNAL_CALL_CheckCapsule");
    RegisterInternalCall<&Physics_CUSTOM_IgnoreCollision>("VemtaEngine.Physics::IgnoreCollision");
    RegisterInternalCall<&CharacterController_CUSTOM_INTERNAL_CALL_Move>("VemtaEngine.CharacterController::INTERNAL_CALL_Move");
    // These two are not called by scripts. They are installed as hooks through which the engine
    // turns a native contact or controller hit into the managed object for a message.
    SetCollisionToScriptingFunction(&ConvertCollisionRecord);
    SetControllerHitToScriptingFunction(&ConvertControllerHit);
}
