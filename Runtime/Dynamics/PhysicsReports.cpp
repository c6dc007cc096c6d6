/*
 * Turns the kit's step reports into messages to game objects in two phases. During the step the
 * callbacks store records, taking from the kit's objects what will be needed later. Afterwards
 * DeliverPhysicsReports sends triggers first, then contacts, then joint breaks, and leaves the
 * queues empty for the next step. Trigger and contact records hold plain pointers and depend on
 * destruction being held back, while joint breaks hold an instance ID that is looked up on
 * delivery.
 */
#include "Runtime/Dynamics/PhysicsReports.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// Stands for the whole actor when it has no body to receive messages; an actor without shapes
// gives null. The colliders that really touched are named in the contact points.
Collider* FirstColliderOf(const PhysicsKit::Actor& actor)
{
    return actor.GetNbShapes() != 0 ? ColliderOf(actor.GetShapes()[0]) : nullptr;
}

Vector3f VelocityOf(const PhysicsKit::Actor& actor)
{
    return actor.IsDynamic() ? FromKit(actor.GetLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void SendToGameObject(Component& receiver, const MessageIdentifier& message, MessageData& data)
{
    receiver.SendMessageToGameObject(message, data);
}

// Any status other than entered or left counts as staying.
const MessageIdentifier& TriggerMessageFor(int status)
{
    if (status == PhysicsKit::kTriggerEntered)
        return kOnTriggerEnter;
    if (status == PhysicsKit::kTriggerLeft)
        return kOnTriggerExit;
    return kOnTriggerStay;
}

void DeliverTriggers(std::vector<TriggerRecord>& triggers)
{
    for (std::size_t i = 0; i < triggers.size(); ++i)
    {
        // A copy, and the size is read anew each round: should a handler cause another record to
        // be queued, growth of the vector can't invalidate this one.
        const TriggerRecord record = triggers[i];
        if (record.triggerCollider == nullptr || record.otherCollider == nullptr)
            continue;
        // A collider below a rigidbody reports to the body's game object.
        Component* secondReceiver = record.otherCollider;
        if (Rigidbody* body = record.otherCollider->GetRigidbody())
            secondReceiver = body;
        const MessageIdentifier& message = TriggerMessageFor(record.status);
        MessageData toTrigger;
        toTrigger.SetData<Object*>(record.otherCollider, Collider::kClassID);
        // The trigger side is told on the collider's own game object, even below a rigidbody; only
        // the other side is redirected to its body. Each side receives the opposite collider as
        // data.
        SendToGameObject(*record.triggerCollider, message, toTrigger);
        MessageData toOther;
        toOther.SetData<Object*>(record.triggerCollider, Collider::kClassID);
        SendToGameObject(*secondReceiver, message, toOther);
    }
    triggers.clear();
}

// Both sides get a pointer to the same record, and flipped, changed between the sends, tells which
// side is reading. The points are cleared after delivery, so a handler that needs them later must
// copy them. A side with neither body nor collider is skipped.
void DeliverContact(ContactRecord& record, const MessageIdentifier& message)
{
    MessageData data;
    data.SetData<ContactRecord*>(&record, kCollisionParameterClass);
    record.flipped = false;
    if (Component* side0 = record.body0 != nullptr ? static_cast<Component*>(record.body0) : record.collider0)
        SendToGameObject(*side0, message, data);
    record.flipped = true;
    if (Component* side1 = record.body1 != nullptr ? static_cast<Component*>(record.body1) : record.collider1)
        SendToGameObject(*side1, message, data);
}

void DeliverContacts(PhysicsReportQueues& queues)
{
    for (std::size_t i = 0; i < queues.contactCount; ++i)
    {
        ContactRecord& record = queues.contacts[i];
        // The events form a mask, so one record can send several messages: 2 + 8 = 10 sends Enter
        // and then Stay.
        if ((record.events & PhysicsKit::kNotifyOnStartTouch) != 0)
            DeliverContact(record, kOnCollisionEnter);
        if ((record.events & PhysicsKit::kNotifyOnEndTouch) != 0)
            DeliverContact(record, kOnCollisionExit);
        if ((record.events & PhysicsKit::kNotifyOnTouch) != 0)
            DeliverContact(record, kOnCollisionStay);
    }
    // The records stay in the vector for reuse; only their points are cleared and the count goes
    // back to zero.
    for (std::size_t i = 0; i < queues.contactCount; ++i)
        queues.contacts[i].points.clear();
    queues.contactCount = 0;
}

// Gives null when the ID no longer names a loaded object, or names one that isn't a joint.
Joint* ResolveJoint(std::int32_t instanceID)
{
    Object* object = FindLoadedObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Joint::kClassID) ? static_cast<Joint*>(object) : nullptr;
}

void DeliverJointBreaks(std::vector<BrokenJointRecord>& breaks)
{
    for (std::size_t i = 0; i < breaks.size(); ++i)
    {
        const BrokenJointRecord record = breaks[i];
        Joint* joint = ResolveJoint(record.joint);
        if (joint != nullptr && joint->IsActive())
        {
            MessageData data;
            data.SetData<float>(record.impulse, kFloatParameterClass);
            SendToGameObject(*joint, kOnJointBreak, data);
        }
        // Looked up again because the handler may have got rid of the joint. An inactive joint
        // gets no message but is still destroyed here.
        joint = ResolveJoint(record.joint);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // Lifts the refusal for this one call, since the joint has to go now, and restores it
            // before the next handler runs.
            SetDisableImmediateDestruction(false);
            DestroyObjectNow(joint, true);
            SetDisableImmediateDestruction(true);
        }
    }
    breaks.clear();
}
} // namespace

void TriggerMessage::OnTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, int status)
{
    m_Queue.push_back(TriggerRecord{status, ColliderOf(&triggerShape), ColliderOf(&otherShape)});
}

void ContactMessage::OnContactNotify(const PhysicsKit::ContactPair& pair, std::uint32_t events)
{
    // Appends a record only when all are in use: with 3 stored and 3 used a fourth is added, while
    // after a delivery the count is 0 and the first is taken again. A reused record holds old
    // values, so every field is set below.
    if (m_Queues.contactCount == m_Queues.contacts.size())
        m_Queues.contacts.emplace_back();
    ContactRecord& record = m_Queues.contacts[m_Queues.contactCount++];
    const PhysicsKit::Actor& actor0 = *pair.actors[0];
    const PhysicsKit::Actor& actor1 = *pair.actors[1];
    record.events = events;
    record.flipped = false;
    record.body0 = static_cast<Rigidbody*>(actor0.userData);
    record.body1 = static_cast<Rigidbody*>(actor1.userData);
    record.collider0 = FirstColliderOf(actor0);
    record.collider1 = FirstColliderOf(actor1);
    // Read during the callback, before later changes to the bodies. Velocities of 3 and -2 along x
    // give 5.
    record.relativeVelocity = VelocityOf(actor0) - VelocityOf(actor1);
    record.points.clear();
    for (std::uint32_t i = 0; i < pair.shapePairCount; ++i)
    {
        const PhysicsKit::ContactShapePair& shapes = pair.shapePairs[i];
        // The deleted flag is tested first so that a released shape is never read for its
        // userData.
        Collider* collider0 = (shapes.flags & PhysicsKit::kShape0Deleted) != 0 ? nullptr : ColliderOf(shapes.shapes[0]);
        Collider* collider1 = (shapes.flags & PhysicsKit::kShape1Deleted) != 0 ? nullptr : ColliderOf(shapes.shapes[1]);
        for (std::uint32_t j = 0; j < shapes.pointCount; ++j)
        {
            const PhysicsKit::ContactPoint& point = shapes.points[j];
            record.points.push_back(
                ContactPointRecord{collider0, collider1, FromKit(point.position), FromKit(point.normal)});
        }
    }
}

// The kit releases the joint on our answer: the component forgets it at once.
bool BrokenJointMessage::OnJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint)
{
    if (Joint* joint = static_cast<Joint*>(brokenJoint.userData))
    {
        joint->ForgetKitJoint();
        // The ID is queued instead of the pointer, as the component may be gone by the time of
        // delivery.
        m_Queue.push_back(BrokenJointRecord{breakingImpulse, joint->GetInstanceID()});
    }
    return true;
}

void DeliverPhysicsReports(PhysicsReportQueues& queues)
{
    if (queues.triggers.empty() && queues.contactCount == 0 && queues.jointBreaks.empty())
        return;
    // Handlers may destroy objects later, not now: the records name colliders and bodies.
    SetDisableImmediateDestruction(true);
    DeliverTriggers(queues.triggers);
    DeliverContacts(queues);
    // Comes last because it lifts the refusal of destruction for moments; by then the queues
    // holding plain pointers have been emptied.
    DeliverJointBreaks(queues.jointBreaks);
    SetDisableImmediateDestruction(false);
}
