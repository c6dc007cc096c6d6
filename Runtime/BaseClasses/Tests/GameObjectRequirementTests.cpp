/*
 * Checks the rules that tie component classes together: which classes a component requires, which
 * may occur twice on a game object, and when a component may be removed. The first two are lookups
 * by class ID and are tested as tables. Removal combines the requirements with the actual
 * component list, so those tests build game objects and look at both the answer and the error
 * text. The messages that components exchange play no part here.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

namespace
{
class ComponentRequirements : public ::testing::Test
{
protected:
    // The table tests create no objects, but they still need the scope, because its constructor
    // registers the classes whose inheritance the requirement lookup follows.
    GameObjectTestScope scope;
};

TEST_F(ComponentRequirements, RequirementsApplyToTheNamedClassAndEveryClassDerivedFromIt)
{
    typedef std::vector<int> IDs;
    struct Case
    {
        int classID;
        IDs required;
    };
    // Requirements pass down to derived classes and not up: HingeJoint gets {54} from Joint, while
    // ParticleEmitter stays empty although its subclass has a rule. Lists hold direct
    // requirements, so Joint yields {54} without the 4 that Rigidbody itself needs.
    const Case cases[] = {
        {137, {4}},   // SkinnedMeshRenderer, through Renderer
        {23, {4}},    // MeshRenderer
        {25, {4}},    // Renderer itself, although abstract
        {26, {4}},    // ParticleRenderer
        {120, {4}},   // LineRenderer
        {33, {4}},    // MeshFilter
        {12, {4}},    // ParticleAnimator
        {15, {4}},    // EllipsoidParticleEmitter
        {88, {}},     // ParticleEmitter: only its subclass is named
        {20, {4}},    // Camera
        {108, {4}},   // Light
        {54, {4}},    // Rigidbody
        {133, {4}},   // GUIElement
        {131, {4}},   // GUITexture
        {132, {4}},   // GUIText
        {82, {4}},    // AudioSource
        {81, {4}},    // AudioListener
        {180, {}},    // AudioBehaviour
        {56, {4}},    // Collider
        {65, {4}},    // BoxCollider
        {143, {4}},   // CharacterController
        {57, {54}},   // Joint
        {59, {54}},   // HingeJoint
        {75, {54}},   // ConstantForce
        {67, {20}},   // RenderLayer
        {92, {20}},   // GUILayer
        {124, {20}},  // FlareLayer
        {148, {}},    // NetworkView
        {4, {}},      // Transform
        {114, {}},    // MonoBehaviour
        {111, {}},    // Animation
        {9999, {}},   // no such class
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(GetComponentRelationList(c.classID), c.required);
    }
}

TEST_F(ComponentRequirements, OnlyTheListedExactClassesMayOccurMoreThanOnce)
{
    struct Case
    {
        int classID;
        bool multiple;
    };
    // Unlike requirements, this permission isn't inherited or shared: AudioSource has it, while
    // its sibling AudioListener and the AudioBehaviour class do not.
    const Case cases[] = {
        {59, true},    // HingeJoint
        {82, true},    // AudioSource
        {148, true},   // NetworkView
        {57, false},   // Joint: the rule is on the exact class
        {81, false},   // AudioListener, a sibling of AudioSource
        {180, false},  // AudioBehaviour
        {54, false},   // Rigidbody
        {4, false},    // Transform
        {65, false},   // BoxCollider
        {20, false},   // Camera
        {9999, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(DoesComponentAllowMultiple(c.classID), c.multiple);
    }
}

TEST_F(ComponentRequirements, RemovalIsRefusedWhileAnotherComponentNeedsTheClass)
{
    // The transform is refused by a rule of its own, so this text appears even when no other
    // component is there to depend on it.
    const char* const kTransformText =
        "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the "
        "game object instead. Destroying the transform component is not allowed.";
    struct Case
    {
        const char* what;
        std::vector<int> classes;  // the game object's components, in order
        int removedIndex;
        bool allowed;
        const char* error;
    };
    // Two dependents, traced: index 2 of {4, 75, 54, 59} is the Rigidbody, and both 75 and 59
    // require 54. The text names them in list order, including the one placed before the
    // Rigidbody. With {4, 54, 59, 54}, removing index 1 leaves the Rigidbody at index 3, so the
    // joint is still satisfied.
    const Case cases[] = {
        {"transform", {4, 23}, 0, false, kTransformText},
        {"lone transform", {4}, 0, false, kTransformText},
        {"rigidbody under a joint", {4, 54, 59}, 1, false, "Can't remove Rigidbody because HingeJoint depends on it"},
        {"two dependents in list order", {4, 75, 54, 59}, 2, false,
         "Can't remove Rigidbody because ConstantForce, HingeJoint depends on it"},
        {"camera under layers", {4, 20, 92, 124}, 1, false,
         "Can't remove Camera because GUILayer, FlareLayer depends on it"},
        {"another rigidbody remains", {4, 54, 59, 54}, 1, true, ""},
        {"nothing depends on it", {4, 54}, 1, true, ""},
        {"the dependent itself", {4, 54, 59}, 2, true, ""},
        {"renderer needs a transform, not a mesh filter", {4, 33, 23}, 1, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject& go = scope.NewGameObject("Rig");
        std::vector<Component*> components;
        for (int classID : c.classes)
        {
            // Produced directly because the class is known as a number here, while the scope's
            // Make and Add need a type.
            Component* component = static_cast<Component*>(Object::Produce(classID));
            go.AddComponentInternal(*component);
            components.push_back(component);
        }
        // The old text must be replaced even on success, where the expected error is empty.
        std::string error = "stale";
        EXPECT_EQ(CanRemoveComponent(*components[c.removedIndex], &error), c.allowed);
        EXPECT_EQ(error, c.error);
        // The error pointer is optional; passing null must not change the answer.
        EXPECT_EQ(CanRemoveComponent(*components[c.removedIndex], nullptr), c.allowed);
        // These components aren't on the scope's own list, so they are freed here through the game
        // object that holds them.
        scope.Destroy(go);
    }
}

TEST_F(ComponentRequirements, ComponentsOutsideTheirGameObjectsListCannotBeRemoved)
{
    // When the component isn't in a list at all, the refusal comes without an explanation and the
    // caller's string stays as it was.
    std::string error = "untouched";
    Component& loose = scope.Make<Rigidbody>();
    EXPECT_FALSE(CanRemoveComponent(loose, &error));
    EXPECT_EQ(error, "untouched");

    // Still linked to its game object, but no longer in its list.
    GameObject& go = scope.NewGameObject("Unloaded");
    Component& moved = scope.Add<Rigidbody>(go);
    // A dependent that would produce an error text if the list still held both. The reset empties
    // the list, so no dependency is reported.
    scope.Add<HingeJoint>(go);
    go.ResetToUnloadedState();
    ASSERT_EQ(moved.GetGameObjectPtr(), &go);
    EXPECT_FALSE(CanRemoveComponent(moved, &error));
    EXPECT_EQ(error, "untouched");
}
}
