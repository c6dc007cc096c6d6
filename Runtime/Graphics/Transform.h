#pragma once
// Transform: places its game object in the scene with a local pose (rotation, position, scale)
// relative to a parent transform, keeps the parent/children hierarchy and announces every change.
// World values are derived on demand by walking towards the root; only the local-to-world matrix
// is cached.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeMacros.h"

#include <cstdint>
#include <vector>

// Classification of a scale; the local type is one of 1, 2, 4 and 12, a combined type of a chain
// may hold several bits.
enum TransformTypeFlags
{
    ScaleNone = 1,        // all components within 1e-4 of 1
    ScaleUniform = 2,     // equal and positive
    ScaleNonUniform = 4,  // different, or equal and not positive
    ScaleNegative = 8,    // with 4: mirrored
};

// The integer parameter of "OnTransformChanged".
enum TransformChangeMask
{
    PositionChanged = 1,
    RotationChanged = 2,
    ScaleChanged = 8,
    ParentChanged = 32,
};

class Transform : public Component
{
    REGISTER_DERIVED_CLASS(Transform, Component, 4)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<LazyPPtr<Transform>, ObjectAllocator<LazyPPtr<Transform> > > TransformComList;
    typedef TransformComList::iterator iterator;

    // SetParent mode bit: keep the world pose instead of the local pose.
    enum { kWorldPoseStays = 1 };

    explicit Transform(BaseAllocator* allocator);
    // Releases the children storage only; the hierarchy is unlinked by whoever destroys it.
    ~Transform() override;

    // Object and Component slots.
    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    std::uint32_t GetSupportedMessages() override;

    // Change notification.
    void RecalculateTransformType();
    int GetLocalTransformType() const { return m_InternalTransformType; }
    void SendTransformChanged(int mask);
    void InvalidateTransformCache();
    // For owners that change many poses every frame: appends the subtree's transforms and answers
    // whether none of their game objects may handle "OnTransformChanged". While it does and the
    // hierarchy generation stays the same, dropping each listed transform's cached matrix is all
    // that SendTransformChanged on the subtree would do.
    bool CollectSubtreeWithoutReceivers(std::vector<Transform*>& out);
    void DropCachedMatrix() { m_HasCachedTransformMatrix = false; }
    // Changes whenever any transform is created, loaded, destroyed or changes its parent or
    // children, and whenever a game object recomputes the messages it handles.
    static std::uint64_t GetHierarchyGeneration();
    void SendMessageToHierarchy(const MessageIdentifier& message, MessageData& data);

    // Hierarchy.
    Transform* GetParent() const { return m_Father.Get(); }
    bool SetParent(Transform* newParent, std::uint32_t mode = kWorldPoseStays);
    Transform* GetRoot();
    int CountParents() const;
    bool IsChildOf(const Transform* other) const;
    iterator FindChild(const Transform* child);
    iterator ChildrenEnd() { return m_Children.end(); }
    void RemoveFromParentChildren();
    Transform* FindByPath(const char* path);
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // Null when the entry cannot be resolved.
    Transform* GetChild(int index) const { return m_Children[index].Get(); }

    // Local pose.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void RotateAround(const Vector3f& worldAxis, float radians);
    void RotateAroundLocal(const Vector3f& parentAxis, float radians);

    // World pose.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // For poses read back from the physics simulation: no message, but the cached matrices of the
    // subtree are dropped so that nobody reads a stale one.
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);

    // Matrices and world scale.
    int GetLocalToWorldMatrixAndType(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetLocalToWorldMatrixNoScaleAndType(Matrix4x4f& matrix) const;
    int GetLocalToWorldMatrixAndUniformScale(Matrix4x4f& matrix, float& uniformScale) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix3x3f GetWorldRotationAndScale() const;
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyScale() const;
    int GetWorldScaleMatrix(Matrix4x4f& matrix) const;
    int GetNonUniformWorldScaleMatrix(Matrix4x4f& matrix) const;
    static int AdjustNegativeScaleFlag(int flags, const Transform& transform);

private:
    // The local position and rotation that give these world values; nothing is sent or cleared.
    void StoreWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // The matrix of this level alone: rotation and translation, with the scale unless it is none.
    void GetLevelMatrix(Matrix4x4f& matrix) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    std::int32_t m_InternalTransformType;
    // Next to the pose, so that writing a pose and dropping the cache touch one cache line.
    mutable bool m_HasCachedTransformMatrix;
    TransformComList m_Children;
    LazyPPtr<Transform> m_Father;
    mutable Matrix4x4f m_CachedTransformMatrix;
    mutable std::int32_t m_CachedTransformType;
};

// The transform at the path below the active game objects' roots ("/Root/Child" only accepts a
// root as its first step); null for an empty path or "/".
Transform* FindActiveTransformByPath(const char* path);

DECLARE_REGISTER_CLASS(Transform);
