/*
 * Keeps a kit joint in step with its component: Awake makes it when active and releases it when
 * not, and Deactivate and the destructor release it. A derived Create fills a description through
 * SetupJointDesc, which readies both actors, drops the old joint if either changed, and has
 * SetupAxes express the world anchor, axis and normal in each body's frame. SetAxis and SetAnchor
 * alter a live joint by reading its description back, rewriting their part and loading it again.
 */
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
const float kSmallLength = 0.00001f;

// The axis normalised ((1,0,0) when too short); the normal made perpendicular to it and
// normalised, or any perpendicular when nothing of it is left.
void OrthoNormalize(Vector3f& axis, Vector3f& normal)
{
    const float length = Magnitude(axis);
    axis = length > kSmallLength ? axis / length : Vector3f(1.0f, 0.0f, 0.0f);
    // Takes away the part of the normal that lies along the axis; this relies on the axis having
    // unit length by now.
    normal = normal - axis * Dot(axis, normal);
    const float normalLength = Magnitude(normal);
    if (normalLength > kSmallLength)
    {
        normal = normal / normalLength;
        return;
    }
    // The helper must not be nearly parallel to the axis, or the cross product would vanish. An
    // axis of (1,0,0) takes (0,1,0) and gives the normal (0,0,1).
    const Vector3f other = std::fabs(axis.x) < 0.9f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
    normal = Normalize(Cross(axis, other));
}

// An infinite break limit, which is the constructor's default, becomes the largest finite float;
// other values pass unchanged.
float KitLimit(float value)
{
    return std::isinf(value) && value > 0.0f ? FLT_MAX : value;
}
} // namespace

Joint::Joint(BaseAllocator* allocator)
    : Component(allocator),
      m_Joint(nullptr),
      m_Anchor(0.0f, 0.0f, 0.0f),
      m_Axis(1.0f, 0.0f, 0.0f),
      m_AxesSet(false),
      m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::Awake(int awakeMode)
{
    Component::Awake(awakeMode);
    if (IsActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::Deactivate(int deactivateMode)
{
    Component::Deactivate(deactivateMode);
    ReleaseKitJoint();
}

// A joint cannot connect a body to itself.
void Joint::CheckConsistency()
{
    Rigidbody* connected = m_ConnectedBody;
    // With the reference cleared the joint has no second actor, which ties the body to the world.
    if (connected != nullptr && GetGameObjectPtr() != nullptr && connected == QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Component::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    if (GetGameObjectPtr() != nullptr)
    {
        if (Renderer* renderer = QueryComponent<Renderer>())
        {
            const AABB bounds = renderer->GetLocalAABB();
            // The default anchor is the middle of the top of the local bounds in height only:
            // centre y 0.5 and extent y 1 give (0, 1.5, 0). Break limits and connected body are
            // left as they are.
            m_Anchor = Vector3f(0.0f, bounds.GetCenter().y + bounds.GetExtent().y, 0.0f);
        }
    }
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->ReleaseJoint(*m_Joint);
    // The reference is dropped even when there is no scene left to release the joint in.
    m_Joint = nullptr;
}

void Joint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    const Transform& transform = *QueryComponent<Transform>();
    // The squared length is compared, so an axis shorter than about 0.003 counts as none and is
    // replaced by the x axis.
    axis = SqrMagnitude(m_Axis) < kSmallLength ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    anchor = transform.TransformPoint(m_Anchor);
    // Perpendicular to both the axis and the line from the anchor to the origin. With the anchor
    // at the origin this is zero, and OrthoNormalize picks some perpendicular instead.
    normal = Cross(-m_Anchor, axis);
    OrthoNormalize(axis, normal);
    const Quaternionf rotation = transform.GetRotation();
    // Axis and normal are only rotated, unlike the anchor, which goes through the whole transform,
    // so they keep unit length.
    axis = RotateVectorByQuaternion(rotation, axis);
    normal = RotateVectorByQuaternion(rotation, normal);
}

void Joint::SetupAxes(PhysicsKit::RevoluteJointDesc& desc, int parts) const
{
    Vector3f anchor, axis, normal;
    CalculateGlobalHingeSpace(anchor, axis, normal);
    const Transform* frames[2] = {QueryComponent<Transform>(), nullptr};
    if (desc.actor[1] != nullptr)
    {
        // The connected body is found from the actor's user data. Without a second actor its frame
        // stays null and the world values are stored as they are.
        const Rigidbody* connected = static_cast<const Rigidbody*>(desc.actor[1]->userData);
        frames[1] = connected != nullptr ? connected->QueryComponent<Transform>() : nullptr;
    }
    for (int i = 0; i < 2; ++i)
    {
        Vector3f localAnchor = anchor, localAxis = axis, localNormal = normal;
        if (frames[i] != nullptr)
        {
            // The conjugate undoes a unit rotation. For an unrotated body at (5,0,0) and a world
            // anchor of (5,1,0), the own side gets (0,1,0) and a world side keeps (5,1,0).
            const Quaternionf inverse = Conjugate(frames[i]->GetRotation());
            localAnchor = RotateVectorByQuaternion(inverse, anchor - frames[i]->GetPosition());
            localAxis = RotateVectorByQuaternion(inverse, axis);
            localNormal = RotateVectorByQuaternion(inverse, normal);
        }
        if ((parts & 2) != 0)
            desc.localAnchor[i] = ToKit(localAnchor);
        if ((parts & 1) != 0)
        {
            desc.localAxis[i] = ToKit(localAxis);
            desc.localNormal[i] = ToKit(localNormal);
        }
    }
}

void Joint::SetupJointDesc(PhysicsKit::RevoluteJointDesc& desc)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;

    PhysicsKit::Actor* own = nullptr;
    if (Rigidbody* body = QueryComponent<Rigidbody>())
    {
        // Both actors are moved to their transforms before the axes are worked out, because
        // SetupAxes measures its frames from those transforms.
        body->CreateActor(true);
        body->MoveActorToTransform();
        own = body->GetActor();
    }
    PhysicsKit::Actor* connected = nullptr;
    Rigidbody* other = m_ConnectedBody;
    // An inactive connected body counts as none, so the joint then holds to the world.
    if (other != nullptr && other->IsActive())
    {
        other->CreateActor(true);
        other->MoveActorToTransform();
        connected = other->GetActor();
    }
    if (desc.actor[1] != connected || desc.actor[0] != own)
    {
        desc.actor[0] = own;
        desc.actor[1] = connected;
        ReleaseKitJoint();
    }
    // A joint that survives keeps the anchors and axes of its saved description, so calling Create
    // again does not shift the hinge. A new or just released one gets both parts afresh.
    if (!m_AxesSet || m_Joint == nullptr)
    {
        SetupAxes(desc, 3);
        m_AxesSet = true;
    }
}

void Joint::ReloadParts(int parts)
{
    // Without a live kit joint the stored value is enough, since the next Create works out all
    // parts.
    if (!IsActive() || m_Joint == nullptr)
        return;
    PhysicsKit::RevoluteJointDesc desc;
    m_Joint->SaveToDesc(desc);
    SetupAxes(desc, parts);
    m_Joint->LoadFromDesc(desc);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ReloadParts(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ReloadParts(2);
}

IMPLEMENT_CLASS(Joint)
