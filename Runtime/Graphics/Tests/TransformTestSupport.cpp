/*
 * Builds small transform hierarchies for tests and logs the change messages their game objects
 * receive. A scope registers the classes and the message handler, then makes objects and keeps
 * them in a list for deletion. The handler appends to one process-wide log, which MasksReceivedBy
 * filters by name. Making a transform clears that log, so a test builds its hierarchy first and
 * changes it afterwards.
 */
#include "Runtime/Graphics/Tests/TransformTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <cmath>

IMPLEMENT_CLASS(TransformChangeRecorder)

std::vector<std::string>& TransformChangeLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<int> MasksReceivedBy(const std::string& name)
{
    std::vector<int> masks;
    // The colon belongs to the prefix, so "leaf" does not match an entry such as "leaf2:1".
    const std::string prefix = name + ":";
    for (const std::string& entry : TransformChangeLog())
    {
        if (entry.compare(0, prefix.size(), prefix) == 0)
            masks.push_back(std::stoi(entry.substr(prefix.size())));
    }
    return masks;
}

namespace
{
void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
{
    Component& recorder = *static_cast<Component*>(receiver);
    TransformChangeLog().push_back(std::string(recorder.GetName()) + ":" + std::to_string(data.GetData<int>()));
}
}

void SetUpTransformTestClasses()
{
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        // The limit is set only if nothing has set it yet; 200 leaves room for the recorder's ID
        // of 160.
        if (Object::GetMaxClassID() == 0)
            Object::SetMaxClassID(200);
        RegisterClass_GameObject();
        RegisterClass_Component();
        RegisterClass_Transform();
        RegisterClass_TransformChangeRecorder();
        Object::InitializeClassRegistry();
    }
    InitializeMessageIdentifiers();
    // The handler is registered after the messages are numbered and before the handler tables are
    // built.
    GameObject::RegisterMessageHandler(TransformChangeRecorder::GetClassIDStatic(), kOnTransformChanged,
                                       &OnTransformChangedHandler, kIntParameterClass);
    InitializeMessageHandlers();
    TransformChangeLog().clear();
}

TransformTestScope::TransformTestScope()
{
    SetUpTransformTestClasses();
}

TransformTestScope::~TransformTestScope()
{
    // Deletes the newest object first. The test comes before the decrement, so the unsigned index
    // stops after 0 and an empty list is skipped.
    for (size_t i = m_Objects.size(); i-- > 0;)
        Object::DestroyAndDelete(m_Objects[i]);
}

Transform& TransformTestScope::NewTransform(const char* name, bool recordChanges, Transform* parent)
{
    Transform& transform = ProduceTestGameObjectWithTransform(name, m_Objects);
    if (recordChanges)
    {
        Component* recorder = static_cast<Component*>(Object::Produce(TransformChangeRecorder::GetClassIDStatic()));
        m_Objects.push_back(recorder);
        transform.GetGameObject().AddComponentInternal(*recorder);
    }
    if (parent != nullptr)
        transform.SetParent(parent, 0);
    TransformChangeLog().clear();
    return transform;
}

Transform& TransformTestScope::NewBareTransform()
{
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
    m_Objects.push_back(transform);
    transform->Reset();
    return *transform;
}

namespace
{
// Builds transforms[begin, end) into a chain headed by transforms[begin].
void LinkRange(const std::vector<Transform*>& transforms, size_t begin, size_t end)
{
    if (end - begin < 2)
        return;
    // Four transforms split into two pairs: 1 is attached to 0 and 3 to 2, then 2 to 1. Both
    // halves are finished chains before the head of the second joins the tail of the first.
    const size_t middle = begin + (end - begin) / 2;
    LinkRange(transforms, begin, middle);
    LinkRange(transforms, middle, end);
    transforms[middle]->SetParent(transforms[middle - 1], 0);
}
}

void LinkIntoChain(const std::vector<Transform*>& transforms)
{
    LinkRange(transforms, 0, transforms.size());
}

bool MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    return Matrix4x4f::CompareApproximately(a, b, epsilon);
}

bool VectorsNear(const Vector3f& a, const Vector3f& b, float epsilon)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
}

bool RotationsNear(const Quaternionf& a, const Quaternionf& b, float epsilon)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so a
    // tolerance of 1e-6 accepts about 0.0028 radians.
    return std::fabs(std::fabs(Dot(a, b)) - 1.0f) <= epsilon;
}
