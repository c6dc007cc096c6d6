/*
 * Keeps a tree of local poses and derives world poses from them on demand by walking the parent
 * links. The world result that is stored is the local-to-world matrix with its scale flags, held
 * per transform until a pose or link above it changes. Setters therefore write the local value,
 * refresh the scale type if the scale changed, and then walk the subtree to clear those matrices
 * and, unless the setter is a silent one, to send the change message. Links are stored on both
 * sides: SetParent keeps them in step, and CheckConsistency repairs them when they disagree.
 */
#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

IMPLEMENT_CLASS(Transform)

namespace
{
// Scale axes closer than this count as equal, and a scale this close to one counts as no scale.
const float kScaleEpsilon = 1e-4f;
// Compared with a squared length: an axis shorter than about 0.0032 gives no dependable direction
// and turns nothing.
const float kMinAxisSqrMagnitude = 1e-5f;
// Nested FindByPath calls allowed before the search gives up with null.
const int kMaxFindByPathDepth = 2000;
// The float values of one degree in radians and of one radian in degrees.
const float kDeg2Rad = Deg2Rad(1.0f);
const float kRad2Deg = Rad2Deg(1.0f);

// The transform and its ancestors, the transform first and the root last, for the computations
// that start at the root. Short chains stay on the call stack; deep ones spill to the heap.
class TransformChain
{
public:
    explicit TransformChain(const Transform& transform) : m_Size(0)
    {
        // The parent links must end in a root or this loop never ends; CheckConsistency cuts the
        // chains that run in a circle.
        for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
            Push(t);
    }

    int Size() const { return m_Size; }
    const Transform& operator[](int index) const { return m_Heap.empty() ? *m_Inline[index] : *m_Heap[index]; }

private:
    enum { kInlineCount = 32 };

    void Push(const Transform* t)
    {
        // The first 32 entries go inline. The 33rd finds the array full, copies all 32 to the
        // vector and joins them there; from then on the vector is not empty, which is what
        // operator[] tests to choose its storage.
        if (m_Size < kInlineCount && m_Heap.empty())
            m_Inline[m_Size] = t;
        else
        {
            if (m_Heap.empty())
                m_Heap.assign(m_Inline, m_Inline + m_Size);
            m_Heap.push_back(t);
        }
        ++m_Size;
    }

    const Transform* m_Inline[kInlineCount];
    std::vector<const Transform*> m_Heap;
    int m_Size;
};

struct WalkFrame
{
    Transform* transform;
    int nextChild;
};

// Visits the subtree depth first, each transform before its children and the children in list
// order; visit(transform, isRoot). A child list is read, by index, only once its owner has been
// visited, as a recursive walk would read it; the pending path lives on the heap, so a deep
// hierarchy costs memory rather than call stack.
template <class Visit>
void WalkSubtree(Transform& root, Visit visit)
{
    visit(root, true);
    if (root.GetChildrenCount() == 0)
        return;
    // The usual depths fit a path on the call stack; a deeper one moves to the heap. (Animation
    // announces every pose through this walk, so it should not allocate every frame.)
    const size_t kInlineDepth = 32;
    WalkFrame inlineFrames[kInlineDepth];
    std::vector<WalkFrame> heapFrames;
    WalkFrame* frames = inlineFrames;
    size_t capacity = kInlineDepth;
    size_t depth = 0;
    frames[depth++] = WalkFrame{&root, 0};
    while (depth != 0)
    {
        WalkFrame& top = frames[depth - 1];
        // The count is read again before each step, so a visit that shortens this list cannot push
        // the index out of range, and entries appended meanwhile are still reached.
        if (top.nextChild >= top.transform->GetChildrenCount())
        {
            --depth;
            continue;
        }
        // The index advances before the visit, so this frame is already right when the loop comes
        // back to it.
        Transform* child = top.transform->GetChild(top.nextChild++);
        if (child == nullptr)
            continue;
        visit(*child, false);
        if (child->GetChildrenCount() == 0)
            continue;
        if (depth == capacity)
        {
            // The first growth copies the frames from the inline array; later ones rely on resize
            // to keep them, going from 64 to 128 and on. The reference top may dangle after a
            // resize and must not be used below this point.
            if (frames == inlineFrames)
                heapFrames.assign(inlineFrames, inlineFrames + depth);
            capacity *= 2;
            heapFrames.resize(capacity);
            frames = heapFrames.data();
        }
        frames[depth++] = WalkFrame{child, 0};
    }
}

// What GameObject::RefreshSupportedMessages would store, for a game object whose mask is not
// computed; the game object's own state is left as it is.
std::uint32_t ComputeSupportedMessages(GameObject& go)
{
    std::uint32_t mask = 0;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (Component* component = go.GetComponentPtrAtIndex(i))
            mask |= component->GetSupportedMessages();
    }
    return mask;
}

// Clears ScaleUniform next to ScaleNonUniform and keeps ScaleNegative only for an odd number of
// mirrored axes.
int CombineChainTypeFlags(int flags, const Transform& transform)
{
    // The flags are the OR of a whole chain and can contradict each other: a uniform parent over a
    // non-uniform child sets both scale bits, and mirrors on parent and child set ScaleNegative
    // although they cancel. With (-1,1,1) on both and no rotation, the world scale is (1,1,1) and
    // ScaleNegative is removed.
    if (flags & ScaleNonUniform)
        flags &= ~ScaleUniform;
    if (flags & ScaleNegative)
        flags = Transform::AdjustNegativeScaleFlag(flags, transform);
    return flags;
}

// True when following the parents from the transform comes back to it. Two walkers, one twice
// as fast, end on any loop, also on one further up that the transform is not part of.
bool IsOwnAncestor(const Transform& transform)
{
    const Transform* slow = &transform;
    const Transform* fast = &transform;
    for (;;)
    {
        // Reaching a root proves that there is no loop. Otherwise the fast walker gains one step
        // per round on the slow one once both are inside the loop, so they must meet.
        fast = fast->GetParent();
        if (fast == nullptr)
            return false;
        fast = fast->GetParent();
        if (fast == nullptr)
            return false;
        slow = slow->GetParent();
        if (slow == fast)
            break;
    }
    // One lap decides whether the transform is part of the loop. For C under A, with A and B each
    // other's parent, the walkers meet at B, the lap sees B and A, and the answer for C is false.
    const Transform* onLoop = slow;
    do
    {
        if (onLoop == &transform)
            return true;
        onLoop = onLoop->GetParent();
    } while (onLoop != slow);
    return false;
}

// FindByPath calls now on the stack, over all transforms. It is a plain int, so searches must not
// run on two threads at once.
int gFindByPathDepth = 0;
// Transforms may be made by a loading thread: the count is atomic (its order does not matter).
std::atomic<std::uint32_t> gHierarchyChanges{0};

struct FindByPathDepthScope
{
    FindByPathDepthScope() { ++gFindByPathDepth; }
    ~FindByPathDepthScope() { --gFindByPathDepth; }
};

Transform* FindTransformUnderGameObject(const char* path, GameObject& go, bool rootOnly)
{
    const char* name = go.GetName();
    const size_t nameLength = std::strlen(name);
    if (std::strncmp(path, name, nameLength) != 0)
        return nullptr;
    Transform* transform = go.QueryComponent<Transform>();
    if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
        return nullptr;

    const char* rest = path + nameLength;
    if (*rest == '/')
        ++rest;
    if (*rest == '\0' && go.IsActive())
        return transform;
    // For the object Arm and the path Arm/Hand/Thumb, the rest is Hand/Thumb, looked up among
    // Arm's children. That search goes by name alone, so whether the hit is active is tested
    // afterwards.
    Transform* found = transform->FindByPath(rest);
    if (found != nullptr && found->IsActive())
        return found;
    return nullptr;
}

Transform* FindTransformInActiveList(IntrusiveList& list, const char* path, bool rootOnly)
{
    for (IntrusiveListNode* node = list.Begin(); node != list.End(); node = node->GetNext())
    {
        GameObject* go = static_cast<ListNode<GameObject>*>(node)->GetOwner();
        if (Transform* found = FindTransformUnderGameObject(path, *go, rootOnly))
            return found;
    }
    return nullptr;
}
}

// ---- Construction and object slots ---------------------------------------------------------------

Transform::Transform(BaseAllocator* allocator)
    : Component(allocator),
      m_LocalRotation(Quaternionf::identity),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::one),
      m_InternalTransformType(ScaleNone),
      m_HasCachedTransformMatrix(false),
      m_Children(ObjectAllocator<LazyPPtr<Transform> >(allocator)),
      m_CachedTransformType(ScaleNone)
{
    // Creation, destruction and relinking all move this count, so a holder of
    // GetHierarchyGeneration's value can tell that a subtree collected earlier may be out of date.
    ++gHierarchyChanges;
}

Transform::~Transform()
{
    ++gHierarchyChanges;
}

void Transform::Reset()
{
    // Only the local pose is reset: parent and children stay, and no message goes out.
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateTransformType();
}

void Transform::Awake(int awakeMode)
{
    ++gHierarchyChanges;
    Component::Awake(awakeMode);
    InvalidateTransformCache();
    // Bit 0: just read from a file, whose pose nobody has seen yet.
    if ((awakeMode & 1) == 0)
    {
        // For data just read both calls are skipped; Transfer has then already worked out the
        // scale type from the values it read.
        SendTransformChanged(PositionChanged | RotationChanged | ScaleChanged);
        RecalculateTransformType();
    }
}

std::uint32_t Transform::GetSupportedMessages()
{
    // Claims the change message only when the game object handles it, so that SendTransformChanged
    // can pass over the others by their mask alone.
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->WillHandleMessage(kOnTransformChanged))
        return kTransformChangedMask;
    return 0;
}

void Transform::CheckConsistency()
{
    ++gHierarchyChanges;
    // Non-finite numbers become zero first and the rotation is normalized afterwards, because
    // zeroing a component changes its length.
    for (int i = 0; i < 4; ++i)
        m_LocalRotation[i] = CheckFiniteOrZero(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
    {
        m_LocalPosition[i] = CheckFiniteOrZero(m_LocalPosition[i]);
        m_LocalScale[i] = CheckFiniteOrZero(m_LocalScale[i]);
    }
    m_LocalRotation = NormalizeQuaternionSafe(m_LocalRotation);

    // A parent chain that leads back here would make every walk towards the root, and every
    // subtree walk below, run forever; such data can only come from a damaged file. The link to
    // the parent is cut before anything walks the hierarchy.
    if (IsOwnAncestor(*this))
    {
        std::string message = "CheckConsistency: Transform is its own ancestor; its parent link was cut";
        const std::string path = GetObjectSourcePath(GetInstanceID());
        if (!path.empty())
            message += FormatString(" (file \"%s\")", path.c_str());
        ErrorStringObject(message, GetInstanceID());
        // Every entry: a damaged list may name this transform more than once.
        TransformComList& siblings = GetParent()->m_Children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const LazyPPtr<Transform>& entry) { return entry.Get() == this; }),
                       siblings.end());
        // Cleared after the erase, since the sibling list is reached through this link.
        m_Father = nullptr;
    }

    Transform* father = GetParent();
    // The parent link wins over the child lists: a parent that does not list this transform gets
    // it appended here, while the loop below drops a child that names another parent.
    if (father != nullptr && father->FindChild(this) == father->m_Children.end())
        father->m_Children.push_back(LazyPPtr<Transform>(this));

    // A child listed twice would be visited, and destroyed, twice.
    std::set<const Transform*> listed;
    // The index moves on only past a good entry, since an erase brings the next one to the same
    // place. From [A, A, null, B], where B has another parent, the passes drop the second A, the
    // null and B, leaving [A]. Null is tested first because the later tests need the child.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr)
        {
            DebugStringToFile("CheckConsistency: Transform child can't be loaded", 0, VEMTA_FILE_IDENTIFIER, 1162,
                              kLogModeError, GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
        }
        else if (!listed.insert(child).second)
        {
            std::string message = "CheckConsistency: Transform child is listed more than once; the repeated entry "
                                  "was removed";
            const std::string path = GetObjectSourcePath(GetInstanceID());
            if (!path.empty())
                message += FormatString(" (file \"%s\")", path.c_str());
            ErrorStringObject(message, child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
        }
        else if (child->GetParent() == this)
            ++i;
        else
        {
            m_Children.erase(m_Children.begin() + i);
            DebugStringToFile("CheckConsistency: Transform child has another parent", 0, VEMTA_FILE_IDENTIFIER, 1184,
                              kLogModeError, child->GetInstanceID());
        }
    }
}

// ---- Change notification -------------------------------------------------------------------------

void Transform::RecalculateTransformType()
{
    const float x = m_LocalScale.x, y = m_LocalScale.y, z = m_LocalScale.z;
    // (1,1,1) gives ScaleNone, (2,2,2) ScaleUniform and (1,2,1) ScaleNonUniform. Equal axes at
    // zero or below, such as (-1,-1,-1), are filed as non-uniform and negative, so ScaleUniform
    // implies a positive factor. A single axis at or below zero sets ScaleNegative too; this is
    // provisional, and AdjustNegativeScaleFlag settles it for the whole chain.
    if (std::fabs(x - y) < kScaleEpsilon && std::fabs(y - z) < kScaleEpsilon)
    {
        if (std::fabs(x - 1.0f) < kScaleEpsilon)
            m_InternalTransformType = ScaleNone;
        else if (x > 0.0f)
            m_InternalTransformType = ScaleUniform;
        else
            m_InternalTransformType = ScaleNonUniform | ScaleNegative;
    }
    else if (x <= 0.0f || y <= 0.0f || z <= 0.0f)
        m_InternalTransformType = ScaleNonUniform | ScaleNegative;
    else
        m_InternalTransformType = ScaleNonUniform;
}

void Transform::SendTransformChanged(int mask)
{
    WalkSubtree(*this, [mask](Transform& transform, bool isRoot) {
        // Cleared before this object hears of the change, so a handler that asks for its own
        // matrix gets a new one. It comes before the early return because a transform without a
        // game object can hold a cached matrix as well.
        transform.m_HasCachedTransformMatrix = false;
        GameObject* go = transform.GetGameObjectPtr();
        if (go == nullptr)
            return;
        std::uint32_t supported = go->GetSupportedMessages();
        // Until the mask is computed it reads as supporting everything; taken literally, it would
        // send the message to objects that do not want it.
        if (supported == kSupportsAllMessages)
            supported = ComputeSupportedMessages(*go);
        // Descendants also get PositionChanged, since turning or scaling a parent moves them: a
        // RotationChanged at the root arrives below as RotationChanged | PositionChanged.
        if (supported & kTransformChangedMask)
            go->SendMessage(kOnTransformChanged, isRoot ? mask : (mask | PositionChanged), kIntParameterClass);
    });
}

bool Transform::CollectSubtreeWithoutReceivers(std::vector<Transform*>& out)
{
    // The whole subtree is collected even after a receiver is found, and it is appended to
    // whatever out already holds. True means that no object in it has a mask asking for the change
    // message.
    bool quiet = true;
    WalkSubtree(*this, [&out, &quiet](Transform& transform, bool) {
        out.push_back(&transform);
        GameObject* go = transform.GetGameObjectPtr();
        if (go == nullptr)
            return;
        // A mask that is not computed may change without notice: such a subtree is not quiet.
        const std::uint32_t supported = go->GetSupportedMessages();
        if (supported == kSupportsAllMessages || (supported & kTransformChangedMask) != 0)
            quiet = false;
    });
    return quiet;
}

std::uint64_t Transform::GetHierarchyGeneration()
{
    // Link changes fill the upper 32 bits and the message-mask generation is OR-ed in below: 3
    // changes and generation 5 give 0x300000005. Compare values for equality only, as the link
    // count wraps around.
    const std::uint64_t links = gHierarchyChanges.load(std::memory_order_relaxed);
    return (links << 32) | GameObject::GetSupportedMessagesGeneration();
}

void Transform::InvalidateTransformCache()
{
    // The silent counterpart of SendTransformChanged: it clears the same matrices and tells
    // nobody.
    WalkSubtree(*this, [](Transform& transform, bool) { transform.m_HasCachedTransformMatrix = false; });
}

void Transform::SendMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    WalkSubtree(*this, [&message, &data](Transform& transform, bool) {
        if (GameObject* go = transform.GetGameObjectPtr())
            go->SendMessageToComponents(message, data);
    });
}

// ---- Hierarchy -----------------------------------------------------------------------------------

bool Transform::SetParent(Transform* newParent, std::uint32_t mode)
{
    // Checked before anything is altered: putting a transform under itself or one of its
    // descendants would close a loop that no walk towards the root could leave. A null parent
    // skips this test and makes the transform a root.
    for (const Transform* ancestor = newParent; ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        if (ancestor == this)
            return false;
    }

    if (IsPrefab() || (newParent != nullptr && newParent->IsPrefab()))
    {
        DebugStringToFile("Setting the parent of a transform which resides in a prefab is disabled to prevent data "
                          "corruption.",
                          0, VEMTA_FILE_IDENTIFIER, 239, kLogModeError);
        return false;
    }

    // Only the world-pose mode reads the recorded pose back.
    const bool keepWorldPose = (mode & kWorldPoseStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        // Read before the links change, because all three values are computed through the current
        // parent.
        worldPosition = GetPosition();
        worldRotation = GetRotation();
        worldRotationAndScale = GetWorldRotationAndScale();
    }

    ++gHierarchyChanges;
    if (Transform* oldParent = GetParent())
    {
        // Setting the same parent again is no special case: the transform leaves the list and
        // comes back at its end, so its sibling position can change.
        iterator found = oldParent->FindChild(this);
        if (found != oldParent->m_Children.end())
            oldParent->m_Children.erase(found);
    }
    if (newParent != nullptr)
        newParent->m_Children.push_back(LazyPPtr<Transform>(this));
    m_Father = newParent;

    if (keepWorldPose)
    {
        // The rotation goes before the scale because SetWorldRotationAndScale keeps the local
        // rotation and solves only for the scale. Each of these setters walks the subtree with its
        // own message, so a receiver hears four times in this mode, the last time about the
        // parent.
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        SetWorldRotationAndScale(worldRotationAndScale);
        SendTransformChanged(ParentChanged);
    }
    else
        SendTransformChanged(PositionChanged | RotationChanged | ScaleChanged | ParentChanged);

    // Handlers may have asked for matrices during the walks above; whatever they cached is dropped
    // here.
    InvalidateTransformCache();
    return true;
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return root;
}

int Transform::CountParents() const
{
    int count = 0;
    for (const Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
        ++count;
    return count;
}

bool Transform::IsChildOf(const Transform* other) const
{
    // Starts at this transform, which therefore counts as a child of itself. A null argument gives
    // false.
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == other)
            return true;
    }
    return false;
}

Transform::iterator Transform::FindChild(const Transform* child)
{
    // An absent child gives end() of this transform's list, which must be ruled out before the
    // result is erased.
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const LazyPPtr<Transform>& entry) { return entry.Get() == child; });
}

void Transform::RemoveFromParentChildren()
{
    ++gHierarchyChanges;
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformComList& siblings = parent->m_Children;
    // Children that leave from last to first take this short way and need no search. Only the
    // parent's list changes in this method; m_Father keeps its value, unlike in SetParent.
    if (!siblings.empty() && siblings.back().Get() == this)
    {
        siblings.pop_back();
        return;
    }
    iterator found = parent->FindChild(this);
    if (found != siblings.end())
        siblings.erase(found);
}

Transform* Transform::FindByPath(const char* path)
{
    // Counts this call until it returns by whichever way. Every path segment recurses, and a
    // leading slash can lead back here through FindActiveTransformByPath, so one shared counter
    // bounds both kinds of nesting.
    FindByPathDepthScope depth;
    if (gFindByPathDepth > kMaxFindByPathDepth || path == nullptr)
        return nullptr;

    if (path[0] == '/')
        return FindActiveTransformByPath(path);

    // Two dots and a slash go up one level and continue there; two dots alone give the parent,
    // which is null at a root. A name such as ..arm matches neither case and falls through to the
    // child search.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '/')
        {
            Transform* parent = GetParent();
            return parent != nullptr ? parent->FindByPath(path + 3) : nullptr;
        }
        if (path[2] == '\0')
            return GetParent();
    }

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        // The lengths are compared as well because strncmp over the segment alone would accept a
        // child Armour for the segment Arm.
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        // The first child of that name decides: when the rest is not found below it, a later
        // sibling with the same name is not tried.
        return child->FindByPath(slash + 1);
    }
    return nullptr;
}

Transform* FindActiveTransformByPath(const char* path)
{
    if (path == nullptr || path[0] == '\0' || (path[0] == '/' && path[1] == '\0'))
        return nullptr;
    const bool rootOnly = path[0] == '/';
    if (rootOnly)
        ++path;
    // Tagged objects are searched first, so a match among them hides an untagged one with the same
    // path.
    if (Transform* found = FindTransformInActiveList(GetActiveTaggedGameObjects(), path, rootOnly))
        return found;
    return FindTransformInActiveList(GetActiveUntaggedGameObjects(), path, rootOnly);
}

// ---- Local pose ----------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(PositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    // Stored rotations are kept at unit length because the inverse computations use Conjugate,
    // which equals the inverse only for unit quaternions.
    m_LocalRotation = NormalizeQuaternionSafe(rotation);
    SendTransformChanged(RotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Must precede the message: a receiver may ask for a matrix, and GetLevelMatrix leaves the
    // scale out for as long as the type says ScaleNone.
    RecalculateTransformType();
    SendTransformChanged(PositionChanged | RotationChanged | ScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Three values are stored for one walk and one message; the three single setters would each
    // visit the whole subtree.
    m_LocalRotation = NormalizeQuaternionSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(PositionChanged | RotationChanged | ScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDeg2Rad));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeQuaternionSafe(m_LocalRotation)) * kRad2Deg;
}

void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    // The axis is brought into this transform's own frame, which is why the turn is multiplied on
    // the right of the local rotation below.
    Vector3f axis = InverseTransformDirection(worldAxis);
    const float sqrLength = SqrMagnitude(axis);
    if (sqrLength <= kMinAxisSqrMagnitude)
        return;
    axis = axis / std::sqrt(sqrLength);
    const Quaternionf turn = AxisAngleToQuaternion(axis, radians);
    m_LocalRotation = NormalizeQuaternion(m_LocalRotation * turn);
    SendTransformChanged(RotationChanged);
}

void Transform::RotateAroundLocal(const Vector3f& parentAxis, float radians)
{
    const float sqrLength = SqrMagnitude(parentAxis);
    if (sqrLength <= kMinAxisSqrMagnitude)
        return;
    const Vector3f axis = parentAxis / std::sqrt(sqrLength);
    const Quaternionf turn = AxisAngleToQuaternion(axis, radians);
    // The axis is given in the parent's frame, so the turn stands on the left and acts after the
    // local rotation.
    m_LocalRotation = NormalizeQuaternion(turn * m_LocalRotation);
    SendTransformChanged(RotationChanged);
}

// ---- World pose ----------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    // This transform's own scale and rotation do not move its origin, so the walk starts at the
    // parent. A local position of (1,0,0) under an unrotated root at (0,5,0) with scale 2 becomes
    // (2,0,0) and then (2,5,0).
    Vector3f position = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        position = Scale(position, a->m_LocalScale);
        position = RotateVectorByQuaternion(a->m_LocalRotation, position);
        position += a->m_LocalPosition;
    }
    return position;
}

Quaternionf Transform::GetRotation() const
{
    // Ancestors multiply from the left, the root last. Scale takes no part, so a mirrored ancestor
    // leaves no trace in the result.
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    // Computes what GetPosition and GetRotation return, in a single walk up the parents.
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        position = RotateVectorByQuaternion(a->m_LocalRotation, Scale(position, a->m_LocalScale)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    // Begins with this transform rather than its parent, as its own scale and rotation do act on a
    // point given in its space.
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        p = RotateVectorByQuaternion(t->m_LocalRotation, Scale(p, t->m_LocalScale)) + t->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Root first: each level undoes its parent's mapping before its own.
    const TransformChain chain(*this);
    Vector3f p = point;
    for (int i = chain.Size() - 1; i >= 0; --i)
    {
        const Transform& t = chain[i];
        // Undoes the steps of TransformPoint in reverse: offset, rotation, scale. For one
        // unrotated level at (0,5,0) with scale 2, the point (2,5,0) becomes (2,0,0) and then
        // (1,0,0).
        p = p - t.m_LocalPosition;
        p = RotateVectorByQuaternion(Conjugate(t.m_LocalRotation), p);
        if (t.m_InternalTransformType != ScaleNone)
            p = Scale(p, InverseSafe(t.m_LocalScale));
    }
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Neither scale nor position acts on a direction, so its length is kept.
    return RotateVectorByQuaternion(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuaternion(Conjugate(GetRotation()), direction);
}

void Transform::SetPosition(const Vector3f& position)
{
    const Transform* parent = GetParent();
    // The inverse is the parent's and not this transform's own, because a local position is
    // expressed in the parent's space.
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    const Transform* parent = GetParent();
    // The world rotation is the parent's times the local one, so the parent's is taken off from
    // the left.
    const Quaternionf local = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
    m_LocalRotation = NormalizeQuaternionSafe(local);
    SendTransformChanged(RotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    StoreWorldPositionAndRotation(position, rotation);
    SendTransformChanged(PositionChanged | RotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    const Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
    // No receiver is told, yet the cached matrices of the whole subtree still have to go, or they
    // would keep returning the old place.
    InvalidateTransformCache();
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    StoreWorldPositionAndRotation(position, rotation);
    InvalidateTransformCache();
}

void Transform::StoreWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    const Transform* parent = GetParent();
    Quaternionf local = rotation;
    if (parent != nullptr)
    {
        m_LocalPosition = parent->InverseTransformPoint(position);
        local = Conjugate(parent->GetRotation()) * rotation;
    }
    else
        m_LocalPosition = position;
    m_LocalRotation = NormalizeQuaternionSafe(local);
}

// ---- Matrices and world scale --------------------------------------------------------------------

void Transform::GetLevelMatrix(Matrix4x4f& matrix) const
{
    // A scale within the epsilon of one is left out here. GetWorldToLocalMatrix skips it by the
    // same test, which keeps the two matrices each other's inverse.
    if (m_InternalTransformType == ScaleNone)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
}

int Transform::GetLocalToWorldMatrixAndType(Matrix4x4f& matrix) const
{
    // A hit needs no walk up. It is right only because each pose or link change clears the flag in
    // the whole subtree below it, so code that writes a local field directly has to do the same.
    if (m_HasCachedTransformMatrix)
    {
        CopyMatrix_NEON(m_CachedTransformMatrix.m_Data, matrix.m_Data);
        return m_CachedTransformType;
    }

    GetLevelMatrix(matrix);
    int flags = m_InternalTransformType;
    Matrix4x4f level;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        a->GetLevelMatrix(level);
        // Ancestors multiply from the left. The product overwrites its right operand, so the
        // multiply routine has to allow an output that is also an input.
        MultiplyMatrices4x4_NEON(level.m_Data, matrix.m_Data, matrix.m_Data);
        flags |= a->m_InternalTransformType;
    }
    // Settled before the flags are stored, so that a cached hit returns the final ones. The sign
    // test goes through GetLossyScale, which does not read this cache and so cannot come back
    // here.
    flags = CombineChainTypeFlags(flags, *this);

    CopyMatrix_NEON(matrix.m_Data, m_CachedTransformMatrix.m_Data);
    m_CachedTransformType = flags;
    m_HasCachedTransformMatrix = true;
    return flags;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    GetLocalToWorldMatrixAndType(matrix);
    return matrix;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    // Ancestor scale has still moved the position; only the axes of the matrix are free of it.
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

int Transform::GetLocalToWorldMatrixNoScaleAndType(Matrix4x4f& matrix) const
{
    Vector3f position = m_LocalPosition;
    Quaternionf rotation = m_LocalRotation;
    int flags = m_InternalTransformType;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        flags |= a->m_InternalTransformType;
        position = RotateVectorByQuaternion(a->m_LocalRotation, Scale(position, a->m_LocalScale)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
    if (flags & ScaleNonUniform)
        flags &= ~ScaleUniform;
    matrix.SetTR(position, rotation);
    if (flags & ScaleNegative)
        flags = AdjustNegativeScaleFlag(flags, *this);
    return flags;
}

int Transform::GetLocalToWorldMatrixAndUniformScale(Matrix4x4f& matrix, float& uniformScale) const
{
    // The x axis stands for all three, which holds while no level is non-uniform: scales of 2 and
    // 3 give 6. In that case the returned matrix contains the scale too, and the factor merely
    // reports it.
    uniformScale = m_LocalScale.x;
    GetLevelMatrix(matrix);
    int flags = m_InternalTransformType;
    Matrix4x4f level;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        uniformScale *= a->m_LocalScale.x;
        a->GetLevelMatrix(level);
        MultiplyMatrices4x4_NEON(level.m_Data, matrix.m_Data, matrix.m_Data);
        flags |= a->m_InternalTransformType;
    }
    // A non-uniform scale cannot travel as one factor: the caller applies it itself.
    if (flags & ScaleNonUniform)
    {
        // RecalculateTransformType sets ScaleNegative only together with ScaleNonUniform, so flags
        // that miss this branch need no settling. Here the scaled product is thrown away and
        // replaced by the matrix without scale.
        flags = CombineChainTypeFlags(flags, *this);
        matrix = GetLocalToWorldMatrixNoScale();
        uniformScale = 1.0f;
    }
    return flags;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // Each level's inverse is applied after its parent's: built from the root down.
    const TransformChain chain(*this);
    Matrix4x4f result;
    for (int i = chain.Size() - 1; i >= 0; --i)
    {
        const Transform& t = chain[i];
        Matrix4x4f level;
        level.SetTRInverse(t.m_LocalPosition, t.m_LocalRotation);
        if (t.m_InternalTransformType != ScaleNone)
        {
            Matrix4x4f inverseScale;
            inverseScale.SetScale(InverseSafe(t.m_LocalScale));
            // The forward mapping scales first and moves last, so its inverse must unscale last:
            // the inverse scale stands on the left.
            level = MultiplyMatrices4x4(inverseScale, level);
        }
        // At the root there is no product yet, so its own inverse starts it; each lower level then
        // multiplies from the left.
        result = i == chain.Size() - 1 ? level : MultiplyMatrices4x4(level, result);
    }
    return result;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // Built from the root down: parent's rotation-and-scale, then this rotation, then this scale.
    const TransformChain chain(*this);
    Matrix3x3f result;
    for (int i = chain.Size() - 1; i >= 0; --i)
    {
        const Transform& t = chain[i];
        const Matrix3x3f rotation = QuaternionToMatrix3x3(t.m_LocalRotation);
        Matrix3x3f scale;
        scale.SetScale(t.m_LocalScale);
        // The root's rotation starts the product. Carrying full matrices instead of three scale
        // numbers preserves the skew that a rotated child gets under a non-uniform parent.
        const Matrix3x3f rotated = i == chain.Size() - 1 ? rotation : result * rotation;
        result = rotated * scale;
    }
    return result;
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With its own scale set to one, the matrix read next holds just the ancestors and the local
    // rotation; what its inverse leaves of the target is the wanted scale. Under an unrotated
    // parent of scale 2, a target of 6 on each axis gives 0.5 * 6 = 3. The ancestors must have no
    // zero scale axis, since the matrix is inverted.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = inverse * worldRotationAndScale;
    // The local rotation stays; only the diagonal fits into a scale, the skew is dropped.
    m_LocalScale = Vector3f(local[0], local[4], local[8]);
    RecalculateTransformType();
    SendTransformChanged(PositionChanged | RotationChanged | ScaleChanged);
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Taking the world rotation off from the left leaves scale and skew. For a root with scale
    // (2,3,4) that is just the diagonal matrix of those numbers.
    const Matrix3x3f inverseRotation = QuaternionToMatrix3x3(Conjugate(GetRotation()));
    return inverseRotation * GetWorldRotationAndScale();
}

Vector3f Transform::GetLossyScale() const
{
    const Matrix3x3f worldScale = GetWorldScale();
    // Elements 0, 4 and 8 are the diagonal. Skew lies off it and is dropped, so under a rotated,
    // non-uniform hierarchy the three numbers only approximate the world scale.
    return Vector3f(worldScale[0], worldScale[4], worldScale[8]);
}

namespace
{
// The scale and skew of the local-to-world matrix in the transform's own rotated frame.
void ExtractWorldScaleMatrix(const Transform& transform, const Matrix4x4f& localToWorld, Matrix4x4f& out)
{
    out = MultiplyMatrices4x4(transform.GetWorldToLocalMatrixNoScale(), localToWorld);
    // The first matrix carries this transform's world position to the origin, so these translation
    // elements hold nothing but rounding error.
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
}
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f localToWorld;
    const int flags = GetLocalToWorldMatrixAndType(localToWorld);
    // Without either bit the product would be the identity up to rounding, so it is written
    // directly.
    if (flags & (ScaleUniform | ScaleNonUniform))
        ExtractWorldScaleMatrix(*this, localToWorld, matrix);
    else
        matrix.SetIdentity();
    return flags;
}

int Transform::GetNonUniformWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f localToWorld;
    const int flags = GetLocalToWorldMatrixAndType(localToWorld);
    // A purely uniform scale gives the identity here, where GetWorldScaleMatrix would return it;
    // the caller can still see it in the flags.
    if (flags & ScaleNonUniform)
        ExtractWorldScaleMatrix(*this, localToWorld, matrix);
    else
        matrix.SetIdentity();
    return flags;
}

int Transform::AdjustNegativeScaleFlag(int flags, const Transform& transform)
{
    const Vector3f lossyScale = transform.GetLossyScale();
    int negativeAxes = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (lossyScale[i] < 0.0f)
            ++negativeAxes;
    }
    // Two mirrored axes amount to a half turn and keep the handedness, so (-1,-1,1) loses the flag
    // while (-1,1,1) keeps it. A zero axis, which set the flag provisionally, is not counted as
    // negative.
    if ((negativeAxes & 1) == 0)
        flags &= ~ScaleNegative;
    return flags;
}

// ---- Serialization -------------------------------------------------------------------------------

namespace
{
const TransferMetaFlags kPoseMetaFlags = 0x800;
// Children are followed by reference walks; the parent link is also cleared when a copy of the
// hierarchy does not contain it.
const TransferMetaFlags kChildrenMetaFlags = 0x10061;
const TransferMetaFlags kFatherMetaFlags = 0x10081;
} // namespace

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kPoseMetaFlags);
    transfer.Transfer(m_Children, "m_Children", kChildrenMetaFlags);
    transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
    // The scale type is derived and not stored, so it has to follow the scale that was just read.
    // When writing, this merely computes it again from an unchanged scale.
    RecalculateTransformType();
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)
