// The kit's character controllers: collide-and-slide over sweeps of the controller's capsule grown
// by its skin width, a kinematic actor that carries the capsule into the scene and a manager that
// owns them.

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/PhysicsKitCharacter.h"

#include <algorithm>
#include <vector>

namespace PhysicsKit
{
namespace
{
// How far a pass stops short of what it met, so that the next sweep starts clear of it.
const float kContactOffset = 0.001f;
// How far below the end of the down pass ground still counts as stood on: ground a pass stopped
// short of lies kContactOffset below.
const float kGroundReach = 2.0f * kContactOffset;
const int kMaxSlideIterations = 4;
// The probe that reads the face under a landing point instead of the rounded edge normal.
const float kFaceProbeShift = 0.001f;
const float kFaceProbeReach = 0.05f;

bool IsValidPosition(const ExtendedVec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kMaxPosition &&
           std::fabs(p.y) <= kMaxPosition && std::fabs(p.z) <= kMaxPosition;
}

bool IsValidSize(float value)
{
    return IsFinite(value) && value > 0.0f && value <= kMaxShapeSize;
}

bool IsValidSetting(float value)
{
    return IsFinite(value) && value >= 0.0f && value <= kMaxShapeSize;
}

btVector3 ToFloat(const ExtendedVec3& p)
{
    return btVector3(btScalar(p.x), btScalar(p.y), btScalar(p.z));
}

class ManagerImpl;

// A hit found while trying a move, reported once the move stands.
struct PendingHit
{
    Shape* shape;
    btVector3 point;
    btVector3 normal;
    btVector3 direction;
    float length;
};

class ControllerImpl : public Controller
{
public:
    ControllerImpl(ManagerImpl& manager, SceneImpl& scene, const CapsuleControllerDesc& desc, ActorImpl& actor)
        : m_Manager(manager),
          m_Scene(scene),
          m_Actor(actor),
          m_Desc(desc),
          m_Position(desc.position),
          m_Filtered(desc.position),
          m_Collision(true)
    {
        userData = desc.userData;
    }

    void Move(const Vec3& displacement, std::uint32_t activeGroups, float minDistance, std::uint32_t& flags,
              float sharpness, const std::uint32_t* groupsMask) override;
    bool SetPosition(const ExtendedVec3& position) override;
    const ExtendedVec3& GetPosition() const override { return m_Position; }
    const ExtendedVec3& GetFilteredPosition() const override { return m_Filtered; }
    Actor* GetActor() const override { return &m_Actor; }
    void SetCollision(bool enabled) override { m_Collision = enabled; }
    void ReportSceneChanged() override {}
    bool SetRadius(float radius) override;
    bool SetHeight(float height) override;
    float GetRadius() const override { return m_Desc.radius; }
    float GetHeight() const override { return m_Desc.height; }

    SceneImpl& GetScene() const { return m_Scene; }
    ActorImpl& GetActorImpl() const { return m_Actor; }
    void PublishFilteredPosition()
    {
        m_Filtered = m_Position;
        PlaceActor();
    }

private:
    struct Attempt
    {
        btVector3 offset{0, 0, 0};
        std::uint32_t flags = 0;
        bool steepLanding = false;
        std::vector<PendingHit> hits;
    };

    void Try(const btVector3& start, const btVector3& displacement, std::uint32_t groups, float minDistance,
             float stepOffset, Attempt& attempt) const;
    // Sweeps by motion from start + offset; moves the offset as far as it goes and answers the hit.
    bool Pass(const btVector3& start, btVector3& offset, const btVector3& motion, std::uint32_t groups,
              SweepHit& hit, Attempt& attempt) const;
    // Moves down by at most fall; answers whether ground lies within that and kGroundReach more, so
    // that a controller walking on the ground it stands 1 mm above keeps finding it.
    bool PassDown(const btVector3& start, btVector3& offset, float fall, std::uint32_t groups, SweepHit& hit,
                  Attempt& attempt) const;
    bool Sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups, SweepHit& hit) const;
    bool IsWalkableLanding(const SweepHit& hit, const btVector3& capsuleCenter) const;
    void Report(const PendingHit& hit);
    void PlaceActor() { m_Actor.SetGlobalPosition(FromBullet(ToFloat(m_Position))); }
    OutputStream* Output() const { return m_Scene.Output(); }

    ManagerImpl& m_Manager;
    SceneImpl& m_Scene;
    ActorImpl& m_Actor;
    CapsuleControllerDesc m_Desc;
    ExtendedVec3 m_Position;
    ExtendedVec3 m_Filtered;
    bool m_Collision;
};

class ManagerImpl : public ControllerManager
{
public:
    explicit ManagerImpl(Allocator* allocator) : m_Allocator(allocator) {}
    ~ManagerImpl() override
    {
        while (!m_Controllers.empty())
            ReleaseController(*m_Controllers.back());
    }

    Controller* CreateController(Scene* scene, const CapsuleControllerDesc& desc) override;
    void ReleaseController(Controller& controller) override;
    std::uint32_t GetNbControllers() const override { return static_cast<std::uint32_t>(m_Controllers.size()); }
    void UpdateControllers() override
    {
        for (ControllerImpl* controller : m_Controllers)
            controller->PublishFilteredPosition();
    }

    ControllerImpl* ControllerOf(const Shape& shape) const
    {
        for (ControllerImpl* controller : m_Controllers)
        {
            if (&shape.GetActor() == controller->GetActor())
                return controller;
        }
        return nullptr;
    }

    Allocator* GetAllocator() const { return m_Allocator; }

private:
    Allocator* m_Allocator;
    std::vector<ControllerImpl*> m_Controllers;
};

// ---- Moves -----------------------------------------------------------------------------------

bool ControllerImpl::Pass(const btVector3& start, btVector3& offset, const btVector3& motion, std::uint32_t groups,
                          SweepHit& hit, Attempt& attempt) const
{
    const btScalar length = motion.length();
    if (length <= 0.0f)
        return false;
    if (!Sweep(start + offset, motion, groups, hit))
    {
        offset += motion;
        return false;
    }
    const btScalar travel = std::max(btScalar(0), hit.t * length - kContactOffset);
    const btVector3 direction = motion / length;
    offset += direction * travel;
    attempt.hits.push_back(PendingHit{hit.hitShape, ToBullet(hit.point), ToBullet(hit.normal), direction, length});
    return true;
}

bool ControllerImpl::PassDown(const btVector3& start, btVector3& offset, float fall, std::uint32_t groups,
                              SweepHit& hit, Attempt& attempt) const
{
    const btScalar reach = fall + kGroundReach;
    if (!Sweep(start + offset, btVector3(0, -reach, 0), groups, hit))
    {
        offset += btVector3(0, -fall, 0);
        return false;
    }
    // Ground further than the fall is reached without moving closer than asked.
    const btScalar distance = hit.t * reach;
    const btScalar travel = distance >= fall ? btScalar(fall) : std::max(btScalar(0), distance - kContactOffset);
    offset += btVector3(0, -1, 0) * travel;
    if (fall > 0.0f)
        attempt.hits.push_back(
            PendingHit{hit.hitShape, ToBullet(hit.point), ToBullet(hit.normal), btVector3(0, -1, 0), fall});
    return true;
}

bool ControllerImpl::Sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups,
                           SweepHit& hit) const
{
    const btCapsuleShape capsule(m_Desc.radius + m_Desc.skinWidth, m_Desc.height);
    const btTransform pose(btQuaternion::getIdentity(), from);
    return m_Scene.SweepConvex(capsule, pose, motion, m_Actor.GetBody(), groups, hit);
}

// Walkable when the face under the landing point (not the rounded normal of an edge the capsule
// sits on) is no steeper than the slope limit.
bool ControllerImpl::IsWalkableLanding(const SweepHit& hit, const btVector3& capsuleCenter) const
{
    const btVector3 point = ToBullet(hit.point);
    btVector3 outwards(point.x() - capsuleCenter.x(), 0.0f, point.z() - capsuleCenter.z());
    outwards = outwards.length2() > 1e-12f ? outwards.normalized() * kFaceProbeShift : btVector3(0, 0, 0);
    const btVector3 probe = point + outwards;
    btVector3 face = ToBullet(hit.normal);
    m_Scene.FaceNormalAlong(probe + btVector3(0, kFaceProbeReach, 0), probe - btVector3(0, kFaceProbeReach, 0),
                            m_Actor.GetBody(), face);
    return face.y() >= m_Desc.slopeLimit;
}

// Works on the offset from the start, so that the position far from the origin adds the small
// steps exactly; the sweeps run at the start's float position plus that offset.
void ControllerImpl::Try(const btVector3& start, const btVector3& displacement, std::uint32_t groups,
                         float minDistance, float stepOffset, Attempt& attempt) const
{
    btVector3 offset(0, 0, 0);
    const float up = std::max(displacement.y(), btScalar(0));
    const float down = std::min(displacement.y(), btScalar(0));
    const btVector3 side(displacement.x(), 0.0f, displacement.z());
    const float step = side.length2() > 0.0f ? stepOffset : 0.0f;
    SweepHit hit;

    float climbed = 0.0f;
    if (up + step > minDistance)
    {
        if (Pass(start, offset, btVector3(0, up + step, 0), groups, hit, attempt) && up > 0.0f)
            attempt.flags |= kControllerCollisionUp;
        climbed = std::max(0.0f, float(offset.y()) - up);
    }

    btVector3 remaining = side;
    const bool walks = remaining.length() > std::max(minDistance, 1e-7f);
    for (int i = 0; i < kMaxSlideIterations && remaining.length() > std::max(minDistance, 1e-7f); ++i)
    {
        const btVector3 from = offset;
        if (!Pass(start, offset, remaining, groups, hit, attempt))
            break;
        attempt.flags |= kControllerCollisionSides;
        // What was met blocks the horizontal motion into it; the rest slides along it.
        btVector3 normal(hit.normal.x, 0.0f, hit.normal.z);
        const btVector3 left = remaining - (offset - from);
        if (normal.length2() < 1e-8f)
        {
            offset += left;
            break;
        }
        normal.normalize();
        remaining = left - normal * std::min(btScalar(0), left.dot(normal));
    }

    // Even without a step to come down from, a walk tells whether there is ground underfoot.
    const float fall = -down + climbed;
    const bool falls = fall > minDistance;
    if ((falls || walks) && PassDown(start, offset, falls ? fall : 0.0f, groups, hit, attempt))
    {
        attempt.flags |= kControllerCollisionDown;
        // Landing higher than the start is a step only onto something no higher than the step
        // offset above the feet, and onto a walkable face.
        const float feet = start.y() - (0.5f * m_Desc.height + m_Desc.radius + m_Desc.skinWidth);
        if (step > 0.0f && offset.y() > kContactOffset &&
            (hit.point.y - feet > step + kContactOffset || !IsWalkableLanding(hit, start + offset)))
            attempt.steepLanding = true;
    }
    attempt.offset = offset;
}

void ControllerImpl::Move(const Vec3& displacement, std::uint32_t activeGroups, float minDistance,
                          std::uint32_t& flags, float, const std::uint32_t*)
{
    flags = 0;
    if (!IsWithin(displacement, kMaxPosition) || !IsFinite(minDistance))
    {
        ReportRefusal(Output(), "Controller::Move", "displacement or minimum distance is not finite");
        return;
    }
    const btVector3 start = ToFloat(m_Position);
    const btVector3 motion = ToBullet(displacement);
    Attempt attempt;
    if (!m_Collision)
        attempt.offset = motion;
    else
    {
        Try(start, motion, activeGroups, std::max(minDistance, 0.0f), m_Desc.stepOffset, attempt);
        if (attempt.steepLanding)
        {
            attempt = Attempt();
            Try(start, motion, activeGroups, std::max(minDistance, 0.0f), 0.0f, attempt);
        }
    }
    m_Position.x += double(attempt.offset.x());
    m_Position.y += double(attempt.offset.y());
    m_Position.z += double(attempt.offset.z());
    PlaceActor();
    flags = attempt.flags;
    // Reports last: a handler may move this controller again.
    for (const PendingHit& hit : attempt.hits)
        Report(hit);
}

void ControllerImpl::Report(const PendingHit& hit)
{
    if (m_Desc.callback == nullptr || hit.shape == nullptr)
        return;
    if (ControllerImpl* other = m_Manager.ControllerOf(*hit.shape))
    {
        m_Desc.callback->OnControllerHit(ControllersHit{this, other});
        return;
    }
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.worldPosition = ExtendedVec3{hit.point.x(), hit.point.y(), hit.point.z()};
    report.worldNormal = FromBullet(hit.normal);
    report.direction = FromBullet(hit.direction);
    report.length = hit.length;
    m_Desc.callback->OnShapeHit(report);
}

bool ControllerImpl::SetPosition(const ExtendedVec3& position)
{
    if (!IsValidPosition(position))
    {
        ReportRefusal(Output(), "Controller::SetPosition", "position is not finite or too far");
        return false;
    }
    m_Position = position;
    PlaceActor();
    return true;
}

bool ControllerImpl::SetRadius(float radius)
{
    if (!IsValidSize(radius))
    {
        ReportRefusal(Output(), "Controller::SetRadius", "radius is not finite or not above 0");
        return false;
    }
    m_Desc.radius = radius;
    m_Actor.GetShapes()[0]->SetRadius(radius);
    return true;
}

bool ControllerImpl::SetHeight(float height)
{
    if (!IsValidSize(height))
    {
        ReportRefusal(Output(), "Controller::SetHeight", "height is not finite or not above 0");
        return false;
    }
    m_Desc.height = height;
    m_Actor.GetShapes()[0]->SetHeight(height);
    return true;
}

// ---- The manager -----------------------------------------------------------------------------

Controller* ManagerImpl::CreateController(Scene* scene, const CapsuleControllerDesc& desc)
{
    SceneImpl* sceneImpl = static_cast<SceneImpl*>(scene);
    if (sceneImpl == nullptr)
        return nullptr;
    if (!desc.IsValid())
    {
        ReportRefusal(sceneImpl->Output(), "ControllerManager::CreateController", "invalid controller descriptor");
        return nullptr;
    }
    CapsuleShapeDesc shape;
    shape.radius = desc.radius;
    shape.height = desc.height;
    BodyDesc body;
    body.flags |= kBodyKinematic | kBodyDisableGravity;
    ActorDesc actorDesc;
    actorDesc.globalPose.position = FromBullet(ToFloat(desc.position));
    actorDesc.body = &body;
    actorDesc.density = 1.0f;
    actorDesc.shapes.push_back(&shape);
    ActorImpl* actor = static_cast<ActorImpl*>(sceneImpl->CreateActor(actorDesc));
    if (actor == nullptr)
        return nullptr;
    ControllerImpl* controller = KitNew<ControllerImpl>(m_Allocator, *this, *sceneImpl, desc, *actor);
    if (controller == nullptr)
    {
        sceneImpl->ReleaseActor(*actor);
        return nullptr;
    }
    m_Controllers.push_back(controller);
    return controller;
}

void ManagerImpl::ReleaseController(Controller& controller)
{
    auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
        return;
    ControllerImpl* impl = *found;
    m_Controllers.erase(found);
    impl->GetScene().ReleaseActor(impl->GetActorImpl());
    KitDelete(m_Allocator, impl);
}
} // namespace

bool CapsuleControllerDesc::IsValid() const
{
    return upDirection == 1 && IsValidPosition(position) && IsFinite(slopeLimit) && slopeLimit >= 0.0f &&
           slopeLimit <= 1.0f && IsValidSetting(skinWidth) && IsValidSetting(stepOffset) && IsValidSize(radius) &&
           IsValidSize(height);
}

ControllerManager* CreateControllerManager(Allocator* allocator)
{
    return KitNew<ManagerImpl>(allocator, allocator);
}

void ReleaseControllerManager(ControllerManager* manager)
{
    if (manager != nullptr)
        KitDelete(static_cast<ManagerImpl*>(manager)->GetAllocator(), static_cast<ManagerImpl*>(manager));
}
} // namespace PhysicsKit
