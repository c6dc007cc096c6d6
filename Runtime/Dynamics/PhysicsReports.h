#pragma once
// What the physics kit reports during a step, queued as records, and their delivery afterwards as
// the script messages "OnTriggerEnter/Stay/Exit", "OnCollisionEnter/Stay/Exit" and "OnJointBreak"
// while immediate destruction is refused.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

struct TriggerRecord
{
    std::int32_t status;       // 1 entered, 2 left, anything else still inside
    Collider* triggerCollider;
    Collider* otherCollider;
};

struct ContactPointRecord
{
    Collider* shapeCollider0;  // null when that shape was released
    Collider* shapeCollider1;
    Vector3f point;
    Vector3f normal;           // of the contact patch, pointing towards actor 0
};

// The record a collision message carries (parameter code 100004).
struct ContactRecord
{
    std::uint32_t events;      // 2 started, 4 stopped, 8 touching
    bool flipped;              // set before each send: true while actor 1's side receives it
    Rigidbody* body0;          // null for a static actor
    Rigidbody* body1;
    Collider* collider0;       // the first shape of each actor
    Collider* collider1;
    Vector3f relativeVelocity; // actor 0's linear velocity minus actor 1's (0 for static actors)
    std::vector<ContactPointRecord> points;
};

struct BrokenJointRecord
{
    float impulse;
    std::int32_t joint;        // instance ID of the Joint component
};

// The three queues, filled inside the kit's step and emptied by DeliverPhysicsReports.
struct PhysicsReportQueues
{
    std::vector<TriggerRecord> triggers;
    std::vector<ContactRecord> contacts;
    std::vector<BrokenJointRecord> jointBreaks;
    std::size_t contactCount = 0;  // contacts in use; the records beyond keep their point capacity
};

class TriggerMessage : public PhysicsKit::TriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& queue) : m_Queue(queue) {}
    void OnTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, int status) override;

private:
    std::vector<TriggerRecord>& m_Queue;
};

class ContactMessage : public PhysicsKit::ContactReport
{
public:
    explicit ContactMessage(PhysicsReportQueues& queues) : m_Queues(queues) {}
    void OnContactNotify(const PhysicsKit::ContactPair& pair, std::uint32_t events) override;

private:
    PhysicsReportQueues& m_Queues;
};

class BrokenJointMessage : public PhysicsKit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<BrokenJointRecord>& queue) : m_Queue(queue) {}
    bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint) override;

private:
    std::vector<BrokenJointRecord>& m_Queue;
};

// Sends every queued record to the game objects concerned and empties the queues.
void DeliverPhysicsReports(PhysicsReportQueues& queues);
