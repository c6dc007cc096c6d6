/*
 * Clones objects and checks the copies' shape, names, references, placement and awake order. The
 * fixture builds GameObjects with Transforms and components through Object::Produce, and a test
 * passes one of them to CloneObject, InstantiateObject, or the two-step pair CloneAndPlaceObject
 * and AwakeClonedObjects. That pair shares a CloneRemap, which the first call fills and the second
 * uses. SetUp records which instance IDs exist and TearDown destroys those added since, so tests
 * do not free their own objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

namespace
{
// Returns IDs rather than pointers, so a set taken earlier can still be compared after objects
// have been destroyed.
std::set<int> LiveEngineObjects()
{
    std::vector<int> ids;
    Object::FindInstanceIDsDerivedFrom(Object::kClassID, &ids);
    return std::set<int>(ids.begin(), ids.end());
}

class CloneObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTransferTestClasses();
        // SetUp runs before each test, but the message tables are set up once per process, hence
        // the static flag.
        static bool messagesReady = false;
        if (!messagesReady)
        {
            messagesReady = true;
            InitializeMessageIdentifiers();
            InitializeMessageHandlers();
        }
        // Taken after registration, so objects that registration may create count as existing and
        // are left alone by TearDown.
        m_Before = LiveEngineObjects();
    }
    void TearDown() override
    {
        // Sources and clones alike.
        for (int instanceID : LiveEngineObjects())
        {
            // The loop walks a set built before the first deletion, so destroying objects does not
            // disturb the iteration.
            if (m_Before.count(instanceID) == 0)
                Object::DestroyAndDelete(FindLoadedObject(instanceID));
        }
    }

    // The cast is unchecked: it relies on the class ID of T producing exactly a T.
    template <class T>
    T& AddComponent(GameObject& go)
    {
        T& component = *static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        go.AddComponentInternal(component);
        return component;
    }
    GameObject& MakeGameObject(const char* name, Transform* parent)
    {
        GameObject& go = *static_cast<GameObject*>(Object::Produce(GameObject::kClassID));
        go.SetName(name);
        // Each object built here gets a Transform, with or without a parent, because TransformOf
        // dereferences the query result without a null check.
        Transform& transform = AddComponent<Transform>(go);
        if (parent != nullptr)
            transform.SetParent(parent);
        return go;
    }
    static Transform& TransformOf(GameObject& go) { return *go.QueryComponent<Transform>(); }

    std::set<int> m_Before;
};

// Outside
//   Root: CloneTestComponent a
//     Child: CloneTestComponent b, rigid body
//       Grand: script, CloneTestComponent c
struct Hierarchy
{
    // None of these pointers own anything; TearDown destroys the objects through their instance
    // IDs.
    GameObject* outside;
    GameObject* root;
    GameObject* child;
    GameObject* grand;
    CloneTestComponent* a;
    CloneTestComponent* b;
    CloneTestComponent* c;
    AwakeTestRigidbody* rigidbody;
    AwakeTestScript* script;
};

TEST_F(CloneObjects, AHierarchyIsCopiedWithInternalReferencesRedirected)
{
    Hierarchy h;
    h.outside = &MakeGameObject("Outside", nullptr);
    h.root = &MakeGameObject("Root", &TransformOf(*h.outside));
    h.child = &MakeGameObject("Child", &TransformOf(*h.root));
    h.grand = &MakeGameObject("Grand", &TransformOf(*h.child));
    h.a = &AddComponent<CloneTestComponent>(*h.root);
    h.b = &AddComponent<CloneTestComponent>(*h.child);
    // The rigid body is added after a and b, and the script before c, so the awake order expected
    // below cannot come from the order of creation.
    h.rigidbody = &AddComponent<AwakeTestRigidbody>(*h.child);
    h.script = &AddComponent<AwakeTestScript>(*h.grand);
    h.c = &AddComponent<CloneTestComponent>(*h.grand);
    // The three references of a point inside the hierarchy being cloned, so their different
    // results come from how each field is marked and not from where it points.
    h.a->m_Target = h.grand;
    h.a->m_Cleared = h.child;
    h.a->m_Kept = h.child;
    h.a->m_Value = 11;
    h.b->m_Target = h.outside;
    // Refers to a Transform instead of a GameObject, which shows that references to components are
    // redirected too.
    h.c->m_Target = &TransformOf(*h.root);
    // Drops what building the source may have logged, so the log compared below holds only entries
    // made from here on.
    AwakeTestLog().clear();

    Object* cloned = CloneObject(*h.root);
    ASSERT_NE(nullptr, cloned);
    ASSERT_TRUE(cloned->IsDerivedFrom(GameObject::kClassID));
    GameObject& root = *static_cast<GameObject*>(cloned);
    EXPECT_NE(h.root, &root);
    EXPECT_STREQ("Root(Clone)", root.GetName());

    // The copied hierarchy: no parent above the root, the same shape below it.
    Transform& rootTransform = TransformOf(root);
    EXPECT_EQ(nullptr, rootTransform.GetParent());
    ASSERT_EQ(1, rootTransform.GetChildrenCount());
    Transform& childTransform = *rootTransform.GetChild(0);
    EXPECT_NE(&TransformOf(*h.child), &childTransform);
    EXPECT_EQ(&rootTransform, childTransform.GetParent());
    GameObject& child = childTransform.GetGameObject();
    EXPECT_STREQ("Child", child.GetName());
    ASSERT_EQ(1, childTransform.GetChildrenCount());
    GameObject& grand = childTransform.GetChild(0)->GetGameObject();
    EXPECT_STREQ("Grand", grand.GetName());
    EXPECT_EQ(1, TransformOf(*h.outside).GetChildrenCount());  // the copy did not join the source's parent

    // Every copy is active and its components point back at it.
    for (GameObject* go : {&root, &child, &grand})
    {
        EXPECT_TRUE(go->IsActive());
        for (int i = 0; i < go->GetComponentCount(); ++i)
            EXPECT_EQ(go, go->GetComponentPtrAtIndex(i)->GetGameObjectPtr());
    }

    CloneTestComponent& a = *root.QueryComponent<CloneTestComponent>();
    CloneTestComponent& b = *child.QueryComponent<CloneTestComponent>();
    CloneTestComponent& c = *grand.QueryComponent<CloneTestComponent>();
    EXPECT_EQ(&grand, a.m_Target.Resolve());           // inside the copied set: the copy
    EXPECT_EQ(nullptr, a.m_Cleared.Resolve());         // marked for clearing
    EXPECT_EQ(h.child, a.m_Kept.Resolve());            // marked to keep: still the source
    EXPECT_EQ(11, a.m_Value);
    EXPECT_EQ(h.outside, b.m_Target.Resolve());        // outside the set: unchanged
    EXPECT_EQ(&rootTransform, c.m_Target.Resolve());
    EXPECT_EQ(h.grand, h.a->m_Target.Resolve());       // the source is untouched

    // Rigid bodies first, scripts last, the rest by ascending source instance ID; all mode 4.
    std::vector<std::pair<int, int> > components = {{h.a->GetInstanceID(), a.GetInstanceID()},
                                                    {h.b->GetInstanceID(), b.GetInstanceID()},
                                                    {h.c->GetInstanceID(), c.GetInstanceID()}};
    // Each pair holds the source ID first and the copy's ID second. Sorting by the source ID
    // therefore puts the copies in the expected order without assuming how instance IDs are handed
    // out.
    std::sort(components.begin(), components.end());
    const std::vector<std::pair<int, int> > expected = {
        {child.QueryComponent<AwakeTestRigidbody>()->GetInstanceID(), 4},
        {components[0].second, 4},
        {components[1].second, 4},
        {components[2].second, 4},
        {grand.QueryComponent<AwakeTestScript>()->GetInstanceID(), 4}};
    EXPECT_EQ(expected, AwakeTestLog());

    // Cloning a clone appends the suffix again instead of recognising the one already there.
    Object* again = CloneObject(root);
    ASSERT_NE(nullptr, again);
    EXPECT_STREQ("Root(Clone)(Clone)", again->GetName());
}

TEST_F(CloneObjects, CloningAComponentCopiesItsGameObjectWithChildren)
{
    GameObject& outside = MakeGameObject("Outside", nullptr);
    GameObject& source = MakeGameObject("Child", &TransformOf(outside));
    MakeGameObject("Grand", &TransformOf(source));
    CloneTestComponent& component = AddComponent<CloneTestComponent>(source);
    component.m_Value = 5;

    // The whole GameObject is copied along with its children, but the object returned is the copy
    // of the component that was passed in.
    Object* cloned = CloneObject(component);
    ASSERT_NE(nullptr, cloned);
    ASSERT_TRUE(cloned->IsDerivedFrom(CloneTestComponent::kClassID));
    CloneTestComponent& copy = *static_cast<CloneTestComponent*>(cloned);
    EXPECT_NE(&component, &copy);
    EXPECT_EQ(5, copy.m_Value);
    GameObject& go = copy.GetGameObject();
    EXPECT_NE(&source, &go);
    EXPECT_STREQ("Child(Clone)", go.GetName());
    // The source sits below "Outside", but its copy becomes a root, just as when the GameObject
    // itself is cloned.
    EXPECT_EQ(nullptr, TransformOf(go).GetParent());
    ASSERT_EQ(1, TransformOf(go).GetChildrenCount());
    EXPECT_STREQ("Grand", TransformOf(go).GetChild(0)->GetGameObject().GetName());
}

TEST_F(CloneObjects, AnAssetIsCopiedAlone)
{
    TextAsset& asset = *static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID));
    asset.SetName("notes");
    asset.SetScript("text", true);

    CloneRemap remap;
    Object* cloned = CloneAndPlaceObject(asset, Vector3f(1, 2, 3), Quaternionf(), remap);
    ASSERT_NE(nullptr, cloned);
    // An asset brings no other objects along, so the remap holds a single entry, for the asset
    // itself.
    EXPECT_EQ(1u, remap.size());
    cloned->SetHideFlags(1);  // what a caller between the two steps might set
    AwakeClonedObjects(remap);
    // AwakeClonedObjects clears the hide flags, so flags set between the two steps do not last.
    EXPECT_EQ(0u, cloned->GetHideFlags());
    EXPECT_STREQ("notes(Clone)", cloned->GetName());
    EXPECT_EQ("text", static_cast<TextAsset*>(cloned)->GetScript());
}

TEST_F(CloneObjects, InstantiatePlacesTheCopyAtThePositionAndRotation)
{
    GameObject& outside = MakeGameObject("Outside", nullptr);
    // The parent's offset makes a wrong space visible: if the requested position were taken
    // relative to this parent, x would come out as 101 instead of 1.
    TransformOf(outside).SetPosition(Vector3f(100, 0, 0));
    GameObject& source = MakeGameObject("Ship", &TransformOf(outside));
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f);

    Object* cloned = InstantiateObject(source, Vector3f(1, 2, 3), rotation);
    ASSERT_NE(nullptr, cloned);
    Transform& transform = TransformOf(*static_cast<GameObject*>(cloned));
    const Vector3f position = transform.GetPosition();
    EXPECT_NEAR(1, position.x, 1e-5);
    EXPECT_NEAR(2, position.y, 1e-5);
    EXPECT_NEAR(3, position.z, 1e-5);
    const Quaternionf placed = transform.GetRotation();
    // A turn about the y axis has only y and w parts in its quaternion, so these two are the ones
    // compared.
    EXPECT_NEAR(rotation.y, placed.y, 1e-5);
    EXPECT_NEAR(rotation.w, placed.w, 1e-5);
}
} // namespace
