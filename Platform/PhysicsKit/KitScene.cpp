/*
 * Runs a rigid-body scene on top of Bullet. Simulate applies changed parameters and filters,
 * prepares joints and actors, moves the world by one step and lets the actors finish; FetchResults
 * then turns the manifolds of that step into contact, trigger and joint-break calls. Which objects
 * may meet is decided from the group table and the set of ignored shape pairs, through
 * ObjectsMayCollide and ShapesMayCollide. The scene owns its actors, joints and materials, and
 * releasing one first clears the records that still point at it.
 */
#include "Platform/PhysicsKit/KitScene.h"

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitJoint.h"
#include "Platform/PhysicsKit/KitSDK.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitWorld.h"

#include <algorithm>
#include <vector>

namespace PhysicsKit
{
namespace
{
const int kManifoldPoolSize = 512;
const int kCollisionAlgorithmPoolSize = 512;
// Used when no simulated actor asks for an iteration count.
const std::uint32_t kDefaultSolverIterations = 4;
// Manifolds keep points out to the contact-breaking distance; only points this close touch.
const btScalar kContactSlop = 0.005f;

// The separation at a manifold point where the step left the two objects; the manifold measured it
// at the poses the step started from.
btScalar SeparationAfterStep(const btPersistentManifold& manifold, const btManifoldPoint& point)
{
    const btVector3 onA = manifold.getBody0()->getWorldTransform() * point.m_localPointA;
    const btVector3 onB = manifold.getBody1()->getWorldTransform() * point.m_localPointB;
    // The normal points from B towards A, so a positive result is a gap and a negative one an
    // overlap. A point on A lying 0.01 along the normal from its partner on B gives 0.01, which is
    // beyond the slop.
    return (onA - onB).dot(point.m_normalWorldOnB);
}

// The child shapes of one object that overlap another, from a fresh test at the present poses.
struct TriggerOverlaps : public btCollisionWorld::ContactResultCallback
{
    explicit TriggerOverlaps(const btCollisionObject& other) : m_Other(other) {}

    // The inherited version compares collision group and mask bits, which play no part here: the
    // pair to test is already chosen.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        // Bullet also delivers points that are merely near; a gap of 0.01 is no overlap, while
        // surfaces that just meet count as one.
        if (point.getDistance() > 0.0f)
            return 0.0f;
        // The two sides can arrive in either order, so the wanted one is found by the address of
        // its object.
        const btCollisionObjectWrapper* other = wrapper0->getCollisionObject() == &m_Other ? wrapper0 : wrapper1;
        const int child = other->m_index;
        // One child can yield several points, but it must be listed once.
        if (std::find(otherChildren.begin(), otherChildren.end(), child) == otherChildren.end())
            otherChildren.push_back(child);
        return 0.0f;
    }

    std::vector<int> otherChildren;

private:
    const btCollisionObject& m_Other;
};

// A point touches when the solver pushed at it in this step (a bounce can turn a body away short of
// the surface) or when the step left the surfaces within the slop.
bool IsTouching(const btPersistentManifold& manifold, const btManifoldPoint& point)
{
    // A body that struck the floor and ended the step 0.02 above it touches by its impulse; one
    // resting 0.003 above with no impulse touches by the slop.
    return point.getAppliedImpulse() > 0.0f || SeparationAfterStep(manifold, point) <= kContactSlop;
}

bool IsTriggerObject(const btCollisionObject& object)
{
    return object.getUserIndex() == kTriggerObject;
}

// The actor behind a collision object of the kit, and the trigger shape when it is a trigger's.
ActorImpl* ResolveObject(const btCollisionObject& object, ShapeImpl*& trigger)
{
    trigger = nullptr;
    // The user index tells which type the user pointer holds, so it must be tested before the
    // cast. An actor's object points to the actor, a trigger's object to the shape, and the actor
    // is reached through that shape.
    if (object.getUserIndex() == kActorObject)
        return static_cast<ActorImpl*>(object.getUserPointer());
    if (object.getUserIndex() == kTriggerObject)
    {
        trigger = static_cast<ShapeImpl*>(object.getUserPointer());
        return &trigger->GetActorImpl();
    }
    // Objects with neither tag are not the kit's; callers get null and must handle it.
    return nullptr;
}

std::uint64_t ShapePairKey(const ShapeImpl& a, const ShapeImpl& b)
{
    // The smaller ID goes first, so shapes 7 and 3 give the same key in either order.
    // ShapeReleased relies on the layout, with the first ID in the upper 32 bits.
    return a.GetID() < b.GetID() ? PairKey(a.GetID(), b.GetID()) : PairKey(b.GetID(), a.GetID());
}
} // namespace

bool MaterialImpl::LoadFromDesc(const MaterialDesc& desc)
{
    // A refused descriptor leaves the old one in force.
    if (!desc.IsValid())
    {
        ReportRefusal(m_Output, "Material::LoadFromDesc", "invalid material descriptor");
        return false;
    }
    m_Desc = desc;
    return true;
}

void MaterialImpl::SetDirOfAnisotropy(const Vec3& direction)
{
    if (!IsWithin(direction, kMaxPosition))
    {
        ReportRefusal(m_Output, "Material::SetDirOfAnisotropy", "direction is not finite or too large");
        return;
    }
    // Stored as given; the direction is not normalised here.
    m_Desc.dirOfAnisotropy = direction;
}

// The applied version starts at ~0u and the SDK's at 0, so the first Simulate pushes the
// parameters to the actors. Actor IDs are incremented before use, so the first actor gets 1.
SceneImpl::SceneImpl(SDKImpl& sdk, const SceneDesc& desc)
    : m_SDK(sdk),
      m_LastActorID(0),
      m_LastShapeID(0),
      m_AppliedParameterVersion(~0u),
      m_FilterChanged(false),
      m_TriggerReport(nullptr),
      m_ContactReport(nullptr),
      m_Notify(nullptr),
      m_HasResults(false)
{
    InstallKitCallbacks();
    // Pools beyond their size fall back to the heap, so their size only trades memory touched at
    // creation against allocations later; a scene is recreated on every level load.
    btDefaultCollisionConstructionInfo configuration;
    configuration.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
    configuration.m_defaultMaxCollisionAlgorithmPoolSize = kCollisionAlgorithmPoolSize;
    // Bullet keeps plain pointers to the parts it is given: the dispatcher to the configuration,
    // the world to all four. Each part must therefore exist before its user and outlive it.
    m_Configuration.reset(new btDefaultCollisionConfiguration(configuration));
    m_Dispatcher.reset(new KitDispatcher(m_Configuration.get(), *this));
    m_Broadphase.reset(new KitBroadphase());
    m_BroadphaseFilter.reset(new KitBroadphaseFilter(*this));
    // The pair cache asks this filter before it adds a pair. It holds a raw pointer, so the scene
    // has to keep the filter alive.
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_BroadphaseFilter.get());
    m_Solver.reset(new btSequentialImpulseConstraintSolver());
    m_World.reset(new KitDynamicsWorld(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Configuration.get()));
    m_World->setGravity(ToBullet(desc.gravity));

    // All shape groups collide at first, while no actor group pair asks for contact reports until
    // SetActorGroupPairFlags is called.
    for (int i = 0; i < kGroupCount; ++i)
    {
        for (int j = 0; j < kGroupCount; ++j)
        {
            m_GroupCollision[i][j] = true;
            m_GroupPairFlags[i][j] = 0;
        }
    }
    // Index 0 is the default material. ReleaseMaterial refuses it, because MaterialForIndex falls
    // back on it for missing indices.
    m_Materials.push_back(KitNew<MaterialImpl>(m_SDK.GetAllocator(), Output(), 0, MaterialDesc()));
}

SceneImpl::~SceneImpl()
{
    // Going through ReleaseActor lets the joints and the pair records drop each actor before it is
    // deleted; the call also shortens the vector, which ends the loop.
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    for (MaterialImpl* material : m_Materials)
        KitDelete(m_SDK.GetAllocator(), material);
    // The world goes while its broadphase and dispatcher still exist, since its destructor uses
    // them to clean up the objects left in it.
    m_World.reset();
}

OutputStream* SceneImpl::Output() const
{
    return m_SDK.GetOutputStream();
}

btDiscreteDynamicsWorld& SceneImpl::GetWorld() const
{
    return *m_World;
}

btCollisionDispatcher& SceneImpl::GetDispatcher() const
{
    return *m_Dispatcher;
}

void SceneImpl::SetGravity(const Vec3& gravity)
{
    if (!IsWithin(gravity, kMaxPosition))
    {
        ReportRefusal(Output(), "Scene::SetGravity", "gravity is not finite or too large");
        return;
    }
    m_World->setGravity(ToBullet(gravity));
    // Bullet leaves sleeping bodies with the old gravity.
    for (ActorImpl* actor : m_Actors)
        actor->ApplyParameters();
}

Vec3 SceneImpl::GetGravity() const
{
    return FromBullet(m_World->getGravity());
}

void SceneImpl::SetTiming(float maxTimestep, std::uint32_t maxIterations, std::uint32_t method)
{
    if (!IsWithin(maxTimestep, kMaxTimeStep) || maxTimestep <= 0.0f || maxIterations == 0)
        ReportRefusal(Output(), "Scene::SetTiming", "time step or iteration count out of range");
    // Each Simulate is one step of the time it is given, so the timing is not used further.
}

void SceneImpl::SetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1, std::uint32_t flags)
{
    if (group0 >= kGroupCount || group1 >= kGroupCount)
    {
        ReportRefusal(Output(), "Scene::SetActorGroupPairFlags", "actor groups are 0 to 31");
        return;
    }
    // Both orders are written so that a lookup gives the same flags whichever actor comes first.
    m_GroupPairFlags[group0][group1] = flags;
    m_GroupPairFlags[group1][group0] = flags;
}

std::uint32_t SceneImpl::GetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1) const
{
    // A bad group is not reported here, unlike in the setter. ReportContact masks its events with
    // this result, so 0 means no contact report.
    if (group0 >= kGroupCount || group1 >= kGroupCount)
        return 0;
    return m_GroupPairFlags[group0][group1];
}

void SceneImpl::SetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1, bool collide)
{
    if (group0 >= kGroupCount || group1 >= kGroupCount)
    {
        ReportRefusal(Output(), "Scene::SetGroupCollisionFlag", "shape groups are 0 to 31");
        return;
    }
    // An unchanged flag must not count as a filter change: the recheck would wake the bodies of
    // compound pairs and discard their contacts for nothing.
    if (m_GroupCollision[group0][group1] == collide)
        return;
    m_GroupCollision[group0][group1] = collide;
    // ShapesMayCollide looks up one order only, so the table has to stay symmetric.
    m_GroupCollision[group1][group0] = collide;
    FilterChanged();
}

bool SceneImpl::GetGroupCollisionFlag(std::uint16_t group0, std::uint16_t group1) const
{
    if (group0 >= kGroupCount || group1 >= kGroupCount)
        return false;
    return m_GroupCollision[group0][group1];
}

void SceneImpl::SetShapePairFlags(Shape& shape0, Shape& shape1, std::uint32_t flags)
{
    ShapeImpl& a = static_cast<ShapeImpl&>(shape0);
    ShapeImpl& b = static_cast<ShapeImpl&>(shape1);
    // Shape IDs are counted per scene. A shape of another scene could carry the same ID, and its
    // key would then stand for the wrong pair.
    if (&a.GetActorImpl().GetScene() != this || &b.GetActorImpl().GetScene() != this)
    {
        ReportRefusal(Output(), "Scene::SetShapePairFlags", "the shapes are not in this scene");
        return;
    }
    // Of the flags, just the ignore bit is kept; a call without it removes the pair from the set.
    if ((flags & kIgnorePair) != 0)
        m_IgnoredShapePairs.insert(ShapePairKey(a, b));
    else
        m_IgnoredShapePairs.erase(ShapePairKey(a, b));
    FilterChanged();
}

std::uint32_t SceneImpl::GetShapePairFlags(Shape& shape0, Shape& shape1) const
{
    const std::uint64_t key = ShapePairKey(static_cast<ShapeImpl&>(shape0), static_cast<ShapeImpl&>(shape1));
    return m_IgnoredShapePairs.count(key) != 0 ? kIgnorePair : 0u;
}

Material* SceneImpl::CreateMaterial(const MaterialDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportRefusal(Output(), "Scene::CreateMaterial", "invalid material descriptor");
        return nullptr;
    }
    // The search starts after the default material and takes the first free slot: with slots 1 and
    // 3 in use and 2 freed, the result is 2. An index kept from a released material then refers to
    // its successor.
    std::size_t index = 1;
    while (index < m_Materials.size() && m_Materials[index] != nullptr)
        ++index;
    // The highest index given out is 0xFFFE, which still fits the 16-bit index that shapes use.
    if (index >= 0xFFFF)
    {
        ReportRefusal(Output(), "Scene::CreateMaterial", "no material index left");
        return nullptr;
    }
    MaterialImpl* material =
        KitNew<MaterialImpl>(m_SDK.GetAllocator(), Output(), static_cast<std::uint16_t>(index), desc);
    // The vector is changed only after the allocation has succeeded, so a failure leaves no empty
    // slot at its end.
    if (material == nullptr)
        return nullptr;
    if (index == m_Materials.size())
        m_Materials.push_back(material);
    else
        m_Materials[index] = material;
    return material;
}

void SceneImpl::ReleaseMaterial(Material& material)
{
    const std::uint16_t index = material.GetMaterialIndex();
    // The address must match the slot as well, since a material of another scene can have the same
    // index.
    if (index == 0 || index >= m_Materials.size() || m_Materials[index] != &material)
    {
        ReportRefusal(Output(), "Scene::ReleaseMaterial", "not a releasable material of this scene");
        return;
    }
    KitDelete(m_SDK.GetAllocator(), m_Materials[index]);
    // The slot is emptied rather than erased, so the later materials keep their indices. A shape
    // still using this index gets the default material.
    m_Materials[index] = nullptr;
}

Material* SceneImpl::GetMaterialFromIndex(std::uint16_t index)
{
    // Null covers both an index past the end and a slot whose material was released.
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

const MaterialDesc& SceneImpl::MaterialForIndex(std::uint16_t index) const
{
    // Unlike GetMaterialFromIndex, this has to yield a descriptor for any index, so a missing
    // material is replaced by the default one.
    const MaterialImpl* material = index < m_Materials.size() ? m_Materials[index] : nullptr;
    return material != nullptr ? material->GetDesc() : m_Materials[0]->GetDesc();
}

Actor* SceneImpl::CreateActor(const ActorDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportRefusal(Output(), "Scene::CreateActor", "invalid actor descriptor");
        return nullptr;
    }
    // All shapes are checked before anything is built, so a refused descriptor leaves no half-made
    // actor and uses up no ID.
    for (const ShapeDesc* shape : desc.shapes)
    {
        if (shape->ccdSkeleton != nullptr && !m_SDK.OwnsSkeleton(shape->ccdSkeleton))
        {
            ReportRefusal(Output(), "Scene::CreateActor", "a shape's skeleton is not one of this SDK");
            return nullptr;
        }
        if (!m_SDK.OwnsShapeMesh(*shape))
        {
            ReportRefusal(Output(), "Scene::CreateActor", "a shape's mesh is not a live mesh of this SDK");
            return nullptr;
        }
    }
    // IDs rise in order of creation, and CollectContacts relies on that to choose actor 0 of a
    // pair. A failed allocation still uses up its number.
    ActorImpl* actor = KitNew<ActorImpl>(m_SDK.GetAllocator(), *this, ++m_LastActorID, desc);
    if (actor == nullptr)
    {
        if (Output() != nullptr)
            Output()->ReportError(kErrorOutOfMemory, "Scene::CreateActor: out of memory", __FILE__, __LINE__);
        return nullptr;
    }
    m_Actors.push_back(actor);
    return actor;
}

void SceneImpl::ReleaseActor(Actor& actor)
{
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
    {
        ReportRefusal(Output(), "Scene::ReleaseActor", "not an actor of this scene");
        return;
    }
    ActorImpl* impl = *found;
    m_Actors.erase(found);
    // The joints are told while the actor still exists, and the contact records that point at it
    // are dropped before the delete. Otherwise the next ReportStep would report an end of touch
    // with a dead pointer.
    for (JointImpl* joint : m_Joints)
        joint->ActorReleased(*impl);
    // Its pairs end without a report.
    m_KnownContacts.RemoveIf([&](KnownContact& k) { return k.actors[0] == impl || k.actors[1] == impl; });
    // This needs the shapes' addresses and IDs, so it has to come before the actor is deleted.
    for (std::uint32_t i = 0; i < impl->GetNbShapes(); ++i)
        ShapeReleased(*static_cast<ShapeImpl*>(impl->GetShapes()[i]));
    KitDelete(m_SDK.GetAllocator(), impl);
}

void SceneImpl::ShapeReleased(const ShapeImpl& shape)
{
    // These records hold raw shape pointers that EndStep would follow at the next report. They go
    // without a leave event.
    m_KnownTriggers.RemoveIf([&](KnownTrigger& k) { return k.trigger == &shape || k.other == &shape; });
    if (m_IgnoredShapePairs.empty())
        return;
    for (auto it = m_IgnoredShapePairs.begin(); it != m_IgnoredShapePairs.end();)
    {
        // A key of 0x0000000300000007 unpacks to shapes 3 and 7. A later shape does not inherit
        // the entry, as every pair with this ID is removed.
        const std::uint32_t first = static_cast<std::uint32_t>(*it >> 32);
        const std::uint32_t second = static_cast<std::uint32_t>(*it);
        if (first == shape.GetID() || second == shape.GetID())
            it = m_IgnoredShapePairs.erase(it);
        else
            ++it;
    }
}

bool SceneImpl::ShapesMayCollide(const ShapeImpl& shape0, const ShapeImpl& shape1) const
{
    // Shapes of one actor move together and must not push each other apart.
    if (&shape0.GetActorImpl() == &shape1.GetActorImpl())
        return false;
    // The table is indexed without a range check, so a shape's group must be below kGroupCount.
    if (!m_GroupCollision[shape0.GetGroup()][shape1.GetGroup()])
        return false;
    // The empty test spares building a key and looking it up in the usual case where no pair is
    // ignored.
    return m_IgnoredShapePairs.empty() || m_IgnoredShapePairs.count(ShapePairKey(shape0, shape1)) == 0;
}

// Without withShapes the answer rests on the actors alone; with it, the solid shapes, the group
// table and the ignored pairs count too. A pair refused without shapes is therefore refused with
// them as well, but not the other way round.
bool SceneImpl::ObjectsMayCollide(const btCollisionObject& object0, const btCollisionObject& object1,
                                  bool withShapes) const
{
    ShapeImpl* trigger0;
    ShapeImpl* trigger1;
    const ActorImpl* actor0 = ResolveObject(object0, trigger0);
    const ActorImpl* actor1 = ResolveObject(object1, trigger1);
    // Objects that are not the kit's are not filtered here.
    if (actor0 == nullptr || actor1 == nullptr)
        return true;
    // An actor does not meet its own trigger, and two triggers do not report each other.
    // ReportStep can therefore expect at most one trigger in a manifold.
    if (actor0 == actor1 || (trigger0 != nullptr && trigger1 != nullptr))
        return false;

    if (trigger0 != nullptr || trigger1 != nullptr)
    {
        // Triggers meet solid shapes when either side can move.
        const ShapeImpl& trigger = trigger0 != nullptr ? *trigger0 : *trigger1;
        const ActorImpl& other = trigger0 != nullptr ? *actor1 : *actor0;
        if (!trigger.GetActorImpl().IsDynamic() && !other.IsDynamic())
            return false;
        if (!withShapes)
            return true;
        if (!other.HasSolidShapes())
            return false;
        const ShapeImpl* bare = other.GetBareShape();
        // With no single shape to judge by, the pair must pass here, because one part may be
        // allowed while another is not.
        return bare == nullptr || ShapesMayCollide(trigger, *bare);
    }

    // Contacts need a simulated body on one side.
    if (!actor0->IsSimulated() && !actor1->IsSimulated())
        return false;
    if (!withShapes)
        return true;
    if (!actor0->HasSolidShapes() || !actor1->HasSolidShapes())
        return false;
    const ShapeImpl* bare0 = actor0->GetBareShape();
    const ShapeImpl* bare1 = actor1->GetBareShape();
    // Both sides need a single shape before the shape filter can decide for the whole pair;
    // otherwise the decision falls to the separate parts.
    return bare0 == nullptr || bare1 == nullptr || ShapesMayCollide(*bare0, *bare1);
}

void SceneImpl::WakeActorOf(const btCollisionObject& object)
{
    ShapeImpl* trigger;
    ActorImpl* actor = ResolveObject(object, trigger);
    // The forced activation also resets Bullet's sleep timer, so the body does not drop off again
    // at once.
    if (actor != nullptr && actor->IsSimulated())
        actor->GetBody()->activate(true);
}

// Points kept from before a pose was set would be pushed on and rubbed at where the body no
// longer is; one pass over the contacts per step, however many poses were set.
void SceneImpl::ForgetContactPointsOfPosedBodies()
{
    // The flag spares the walk over all manifolds in steps where no pose was set.
    if (!m_BodyPosed)
        return;
    m_BodyPosed = false;
    auto posed = [](const btCollisionObject& object) {
        // The index is tested first because a trigger object's user pointer is a shape, not an
        // actor.
        return object.getUserIndex() == kActorObject && static_cast<const ActorImpl*>(object.getUserPointer())->WasPosed();
    };
    const int count = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold& manifold = *m_Dispatcher->getManifoldByIndexInternal(i);
        if (posed(*manifold.getBody0()) || posed(*manifold.getBody1()))
            manifold.clearManifold();
    }
}

void SceneImpl::ClearPairsOf(const btCollisionObject& object)
{
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // An object without a broadphase proxy is in no pair.
    if (proxy == nullptr)
        return;
    btOverlappingPairCache* cache = m_Broadphase->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        btBroadphasePair& pair = pairs[i];
        if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy)
            continue;
        // Both sides are woken because the contact being removed may have held one of them up;
        // asleep, it would stay hanging in the air.
        WakeActorOf(*static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        WakeActorOf(*static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        // This frees the pair's collision algorithm with its manifolds but leaves the pair in the
        // cache, so the array keeps its size during the loop and a new algorithm can be made in
        // the next step.
        cache->cleanOverlappingPair(pair, m_Dispatcher.get());
    }
}

// After a filter change: pairs that may no longer meet lose their contacts; pairs with a compound
// side are filtered part by part, so they start afresh with their bodies awake.
void SceneImpl::RecheckCachedPairs()
{
    btOverlappingPairCache* cache = m_Broadphase->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        btBroadphasePair& pair = pairs[i];
        const btCollisionObject& object0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const btCollisionObject& object1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const bool compound = object0.getCollisionShape()->isCompound() || object1.getCollisionShape()->isCompound();
        // Only a pair of plain shapes that may still meet keeps its contacts, so a change to one
        // group does not disturb the resting contacts of unrelated plain shapes.
        if (ObjectsMayCollide(object0, object1, true) && !compound)
            continue;
        if (compound)
        {
            WakeActorOf(object0);
            WakeActorOf(object1);
        }
        cache->cleanOverlappingPair(pair, m_Dispatcher.get());
    }
}

void SceneImpl::ApplyParameters()
{
    // Setting several parameters between two steps costs one pass over the actors, not one per
    // change.
    if (m_AppliedParameterVersion == m_SDK.GetParameterVersion())
        return;
    m_AppliedParameterVersion = m_SDK.GetParameterVersion();
    // The kit gives the threshold as a negative approach speed and Bullet wants a positive one: -2
    // becomes 2. A positive setting would turn negative and is held at 0.
    m_World->getSolverInfo().m_restitutionVelocityThreshold =
        std::max(0.0f, -m_SDK.GetParameter(kParamBounceThreshold));
    for (ActorImpl* actor : m_Actors)
        actor->ApplyParameters();
}

void SceneImpl::Simulate(float elapsedTime)
{
    // A refused call changes nothing, not even the results of an earlier step that still wait to
    // be fetched. Zero is allowed and refreshes contacts without moving anything.
    if (!IsWithin(elapsedTime, kMaxTimeStep) || elapsedTime < 0.0f)
    {
        ReportRefusal(Output(), "Scene::Simulate", "elapsed time is not finite, negative or too long");
        return;
    }
    ApplyParameters();
    // Stale pairs must be gone before the world steps, or the solver would still push on contacts
    // that the new filter forbids.
    if (m_FilterChanged)
    {
        RecheckCachedPairs();
        m_FilterChanged = false;
    }

    ForgetContactPointsOfPosedBodies();
    std::uint32_t iterations = 0;
    for (JointImpl* joint : m_Joints)
        joint->PrepareStep(elapsedTime);
    for (ActorImpl* actor : m_Actors)
    {
        actor->PrepareStep(elapsedTime);
        // Bullet has one iteration count for the whole world, so the most demanding simulated
        // actor sets it: counts of 4 and 8 give 8 for both.
        if (actor->IsSimulated())
            iterations = std::max(iterations, actor->GetSolverIterationCount());
    }
    m_World->getSolverInfo().m_numIterations = static_cast<int>(iterations != 0 ? iterations : kDefaultSolverIterations);

    // Bullet keeps one process-wide sleep delay; the kit's is the bodies' wake-up counter.
    const btScalar savedDeactivationTime = gDeactivationTime;
    // The delay is shared by every Bullet world in the process, so the old value is put back right
    // after the step.
    gDeactivationTime = BodyDesc().wakeUpCounter;
    m_Broadphase->SetStepping(true);
    // With 0 substeps Bullet takes one step of exactly the given length instead of splitting it
    // into fixed ones. For a time of zero it would not look for contacts at all, so detection is
    // called directly.
    if (elapsedTime > 0.0f)
        m_World->stepSimulation(elapsedTime, 0, elapsedTime);
    else
        m_World->performDiscreteCollisionDetection();
    m_Broadphase->SetStepping(false);
    gDeactivationTime = savedDeactivationTime;
    // Without elapsed time nothing has moved, so there is nothing to bring back within the limits.
    if (elapsedTime > 0.0f)
    {
        for (JointImpl* joint : m_Joints)
            joint->KeepWithinLimits();
    }
    for (ActorImpl* actor : m_Actors)
        actor->FinishStep();
    // A second Simulate before FetchResults replaces the first one's results; the reports then
    // describe the last step alone.
    m_HasResults = true;
}

// The first two arguments go unused because the step is already complete, so there is nothing to
// wait for.
bool SceneImpl::FetchResults(std::uint32_t, bool, std::uint32_t* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    if (!m_HasResults)
        return false;
    // Cleared before the reports go out, so a FetchResults called from within a report returns
    // false instead of reporting the step again.
    m_HasResults = false;
    ReportStep();
    ReportJointBreaks();
    return true;
}

void SceneImpl::ReportJointBreaks()
{
    // The loop runs over a copy because ReleaseJoint erases from m_Joints, which would invalidate
    // an iterator into it.
    const std::vector<JointImpl*> joints = m_Joints;
    for (JointImpl* joint : joints)
    {
        const float excess = joint->ExcessAfterStep();
        if (excess <= 0.0f)
            continue;
        // The joint is switched off before the listener hears of it, so it stops acting even when
        // there is no listener or the listener keeps it. A true return asks for its release.
        joint->SwitchOff();
        if (m_Notify != nullptr && m_Notify->OnJointBreak(excess, *joint))
            ReleaseJoint(*joint);
    }
}

bool SceneImpl::OwnsActor(const Actor* actor) const
{
    // Null is accepted because a joint may have no actor on one side.
    return actor == nullptr || std::find(m_Actors.begin(), m_Actors.end(), actor) != m_Actors.end();
}

Joint* SceneImpl::CreateJoint(const RevoluteJointDesc& desc)
{
    if (!desc.IsValid() || !OwnsActor(desc.actor[0]) || !OwnsActor(desc.actor[1]))
    {
        ReportRefusal(Output(), "Scene::CreateJoint", "invalid joint descriptor");
        return nullptr;
    }
    JointImpl* joint = KitNew<JointImpl>(m_SDK.GetAllocator(), *this, desc);
    if (joint == nullptr)
        return nullptr;
    m_Joints.push_back(joint);
    return joint;
}

void SceneImpl::ReleaseJoint(Joint& joint)
{
    auto found = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (found == m_Joints.end())
    {
        ReportRefusal(Output(), "Scene::ReleaseJoint", "not a joint of this scene");
        return;
    }
    JointImpl* impl = *found;
    // The joint leaves the list before it is deleted, so the list holds no pointer to it while its
    // destructor runs.
    m_Joints.erase(found);
    KitDelete(m_SDK.GetAllocator(), impl);
}

void SceneImpl::ReportStep()
{
    // All three must be reset before the manifolds are read. A known pair that is not touched
    // between NextStep and EndStep counts as ended.
    m_Collector.Clear();
    m_KnownContacts.NextStep();
    m_KnownTriggers.NextStep();

    const int manifoldCount = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i)
    {
        const btPersistentManifold& manifold = *m_Dispatcher->getManifoldByIndexInternal(i);
        if (IsTriggerObject(*manifold.getBody0()))
            ReportTriggerOverlaps(manifold, true);
        else if (IsTriggerObject(*manifold.getBody1()))
            ReportTriggerOverlaps(manifold, false);
        else
            CollectContacts(manifold);
    }
    // Contacts are gathered over all manifolds before any is reported, since two actors with
    // several shapes can share several manifolds but get one report.
    m_Collector.Finish();

    for (const ContactCollector::StepPair& pair : m_Collector.Pairs())
    {
        KnownPairs<KnownContact>::TouchResult result;
        KnownContact& known = m_KnownContacts.Touch(pair.key, result);
        known.actors[0] = pair.actors[0];
        known.actors[1] = pair.actors[1];
        // A new pair sends start and touch together, a known one just touch. For a new pair with
        // both sides asleep, the mask below leaves the start alone.
        std::uint32_t events = result == KnownPairs<KnownContact>::kNew ? kNotifyOnStartTouch | kNotifyOnTouch
                                                                         : static_cast<std::uint32_t>(kNotifyOnTouch);
        // Resting pairs report no touching while both sides sleep.
        if (!static_cast<ActorImpl*>(pair.actors[0])->IsAwake() && !static_cast<ActorImpl*>(pair.actors[1])->IsAwake())
            events &= ~static_cast<std::uint32_t>(kNotifyOnTouch);
        ReportContact(pair.actors[0], pair.actors[1], pair.shapePairs, pair.shapePairCount, events);
    }
    // Pairs that ended have no contact points left, so their report carries no shape pairs.
    m_KnownContacts.EndStep(
        [&](KnownContact& known) { ReportContact(known.actors[0], known.actors[1], nullptr, 0, kNotifyOnEndTouch); });
    m_KnownTriggers.EndStep([&](KnownTrigger& known) {
        if (m_TriggerReport != nullptr && known.trigger->GetFlag(kTriggerOnLeave))
            m_TriggerReport->OnTrigger(*known.trigger, *known.other, kTriggerLeft);
    });
}

void SceneImpl::ReportContact(Actor* actor0, Actor* actor1, const ContactShapePair* shapePairs, std::uint32_t count,
                              std::uint32_t events)
{
    // The group flags choose which events are wanted: start and touch against flags that ask for
    // the end alone leave 0, and no call is made.
    const std::uint32_t reported = events & GetActorGroupPairFlags(actor0->GetGroup(), actor1->GetGroup());
    if (reported == 0 || m_ContactReport == nullptr)
        return;
    // The pair lives on the stack and its shape pairs belong to the collector, so a listener must
    // copy what it wants to keep beyond the call.
    ContactPair pair{{actor0, actor1}, shapePairs, count};
    m_ContactReport->OnContactNotify(pair, reported);
}

void SceneImpl::ReportTriggerOverlaps(const btPersistentManifold& manifold, bool firstIsTrigger)
{
    const btCollisionObject& triggerObject = *(firstIsTrigger ? manifold.getBody0() : manifold.getBody1());
    const btCollisionObject& otherObject = *(firstIsTrigger ? manifold.getBody1() : manifold.getBody0());
    ShapeImpl* trigger;
    ShapeImpl* unused;
    ResolveObject(triggerObject, trigger);
    ActorImpl* other = ResolveObject(otherObject, unused);
    // Both the trigger shape and the other actor must be the kit's own; otherwise there is nobody
    // to name in the report.
    if (trigger == nullptr || other == nullptr)
        return;
    // The manifold keeps points of faces met earlier in the step's history; whether the shapes
    // overlap where the step left them is asked afresh.
    TriggerOverlaps overlaps(otherObject);
    m_World->contactPairTest(const_cast<btCollisionObject*>(&triggerObject),
                             const_cast<btCollisionObject*>(&otherObject), overlaps);
    for (int child : overlaps.otherChildren)
    {
        ShapeImpl* otherShape = other->SolidShapeForChild(child);
        // Some children stand for no solid shape, and those do not set off triggers.
        if (otherShape == nullptr)
            continue;
        KnownPairs<KnownTrigger>::TouchResult result;
        // The trigger's ID goes first instead of the smaller one, because the two shapes have
        // different roles: trigger 5 and shape 2 are keyed as 5, 2.
        KnownTrigger& known = m_KnownTriggers.Touch(PairKey(trigger->GetID(), otherShape->GetID()), result);
        known.trigger = trigger;
        known.other = otherShape;
        // The same two shapes can come up in more than one manifold, and one report per step is
        // enough. The record is filled in above even without a listener, so that one set later
        // still gets correct leave events.
        if (result == KnownPairs<KnownTrigger>::kAlreadyTouched || m_TriggerReport == nullptr)
            continue;
        const int status = result == KnownPairs<KnownTrigger>::kNew ? kTriggerEntered : kTriggerStaying;
        // The status doubles as the flag to test, so a trigger hears only of the events it was
        // flagged for.
        if (trigger->GetFlag(static_cast<std::uint32_t>(status)))
            m_TriggerReport->OnTrigger(*trigger, *otherShape, status);
    }
}

void SceneImpl::CollectContacts(const btPersistentManifold& manifold)
{
    const int count = manifold.getNumContacts();
    // This first pass keeps PairFor from making an entry for actors that are near but not
    // touching; such an entry would be reported as a touch.
    bool touching = false;
    for (int i = 0; i < count && !touching; ++i)
        touching = IsTouching(manifold, manifold.getContactPoint(i));
    if (!touching)
        return;
    ShapeImpl* unused;
    ActorImpl* a = ResolveObject(*manifold.getBody0(), unused);
    ActorImpl* b = ResolveObject(*manifold.getBody1(), unused);
    if (a == nullptr || b == nullptr)
        return;
    // Actor 0 of a pair is the one created first; normals point from actor 1 towards actor 0.
    const bool swapped = a->GetID() > b->GetID();
    // If Bullet's first body belongs to actor 9 and the second to actor 4, the two are swapped and
    // actor 4 becomes actor 0. The order then does not depend on how Bullet stored the pair.
    ActorImpl& actor0 = swapped ? *b : *a;
    ActorImpl& actor1 = swapped ? *a : *b;
    const std::uint32_t pair = m_Collector.PairFor(PairKey(actor0.GetID(), actor1.GetID()), actor0, actor1);

    Shape* runShapes[2] = {nullptr, nullptr};
    bool runStarted = false;
    for (int i = 0; i < count; ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        if (!IsTouching(manifold, point))
            continue;
        ShapeImpl* shapeA = a->SolidShapeForChild(point.m_index0);
        ShapeImpl* shapeB = b->SolidShapeForChild(point.m_index1);
        Shape* shape0 = swapped ? shapeB : shapeA;
        Shape* shape1 = swapped ? shapeA : shapeB;
        // Consecutive points with the same two shapes form one run; points on shapes A, A, B, A
        // give three. The separate flag is needed because a shape may be null, which would match
        // the initial values and leave the first run unopened.
        if (!runStarted || shape0 != runShapes[0] || shape1 != runShapes[1])
        {
            m_Collector.BeginShapePair(pair, shape0, shape1);
            runShapes[0] = shape0;
            runShapes[1] = shape1;
            runStarted = true;
        }
        ContactPoint out;
        // In both orders this is the point on actor 1's surface: body B's when unswapped, body A's
        // when swapped.
        out.position = FromBullet(swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
        // Bullet's normal points from B to A, so it has to be reversed when B is actor 0.
        out.normal = FromBullet(swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
        // The separation needs no swap, since exchanging the sides reverses both the difference
        // and the normal.
        out.separation = SeparationAfterStep(manifold, point);
        m_Collector.AddPoint(out);
    }
}
} // namespace PhysicsKit
