#pragma once
// Transform test support: a component that records the "OnTransformChanged" masks its game object
// receives, the class set the transform tests register, and a scope that builds game objects with
// transforms and deletes them when the test ends. Test class ID: 160.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

#include <string>
#include <vector>

// Appends "<game object name>:<mask>" to TransformChangeLog() for every "OnTransformChanged".
class TransformChangeRecorder : public Component
{
    REGISTER_DERIVED_CLASS(TransformChangeRecorder, Component, 160)
public:
    explicit TransformChangeRecorder(BaseAllocator* allocator) : Component(allocator) {}
};

std::vector<std::string>& TransformChangeLog();
// The masks recorded for one game object, in order.
std::vector<int> MasksReceivedBy(const std::string& name);

// Registers the classes once per process, numbers the messages and builds the handler tables.
void SetUpTransformTestClasses();

class TransformTestScope
{
public:
    TransformTestScope();
    // Deletes every object made through the scope (no messages, no hierarchy walks).
    ~TransformTestScope();

    // An active game object with a Transform (reset pose) and, when asked, a recorder; optionally
    // attached to a parent (keeping its local pose).
    Transform& NewTransform(const char* name, bool recordChanges = false, Transform* parent = nullptr);
    // A transform without a game object, for large hierarchies.
    Transform& NewBareTransform();

private:
    std::vector<Object*> m_Objects;
};

// Links transforms[0] <- transforms[1] <- ... into one chain (transforms[0] the root) with
// SetParent, merging halves so that the whole build costs n log n instead of n squared.
void LinkIntoChain(const std::vector<Transform*>& transforms);

// Element-wise comparison with a tolerance, for gtest's EXPECT_PRED_FORMAT-free style.
bool MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);
bool VectorsNear(const Vector3f& a, const Vector3f& b, float epsilon);
// Same rotation (q or -q).
bool RotationsNear(const Quaternionf& a, const Quaternionf& b, float epsilon);
