#pragma once
// Recording components for the game-object tests, the class set they register (the engine's
// component classes and their placeholders) and helpers that build and tear down game objects.
// Test class IDs are 170..178.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Everything the recorders saw, as "label:Event" or "label:Event:argument".
std::vector<std::string>& GameObjectTestEvents();

// Records awakes, deactivations, destruction notices, mask changes and the messages
// "OnDidAddComponent", "OnLayersChanged" and "OnLevelWasLoaded" (handlers of this class).
class TestRecorder : public Component
{
    REGISTER_DERIVED_CLASS(TestRecorder, Component, 170)
public:
    explicit TestRecorder(BaseAllocator* allocator) : Component(allocator) {}

    void Awake(int awakeMode) override;
    std::uint32_t GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(std::uint32_t mask) override;
    void WillDestroyComponent() override;
    void Deactivate(int deactivateMode) override;

    void Record(const std::string& event, const std::string& argument = std::string());

    std::string label = "?";
    std::uint32_t supportedMessages = 0;
    // Runs inside every message handler of this recorder, after the message was recorded.
    std::function<void(TestRecorder& receiver, const char* messageName)> onMessage;
};

// Handles no message at all.
class TestSilentComponent : public Component
{
    REGISTER_DERIVED_CLASS(TestSilentComponent, Component, 171)
public:
    explicit TestSilentComponent(BaseAllocator* allocator) : Component(allocator) {}
};

// Its own "OnLayersChanged" handler; "OnDidAddComponent" and "OnLevelWasLoaded" come from its base.
class TestDerivedRecorder : public TestRecorder
{
    REGISTER_DERIVED_CLASS(TestDerivedRecorder, TestRecorder, 172)
public:
    explicit TestDerivedRecorder(BaseAllocator* allocator) : TestRecorder(allocator) {}
};

// One all-messages handler, like a script behaviour; it says it can handle "OnLevelWasLoaded" only.
class TestScriptLike : public Component
{
    REGISTER_DERIVED_CLASS(TestScriptLike, Component, 173)
public:
    explicit TestScriptLike(BaseAllocator* allocator) : Component(allocator) {}
};

// A behaviour that records when it joins and leaves its managers.
class TestRecordingBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(TestRecordingBehaviour, Behaviour, 174)
public:
    explicit TestRecordingBehaviour(BaseAllocator* allocator) : Behaviour(allocator) {}

    std::string label = "?";

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

// Registers the classes once per process and (again on every call, since other tests of this
// executable may rebuild them) numbers the messages and builds the handler tables.
void SetUpGameObjectTestClasses();

// Game objects made by a test, destroyed with their components when the fixture ends.
class GameObjectTestScope
{
public:
    GameObjectTestScope();
    ~GameObjectTestScope();

    // A game object set up as new game objects are (reset, named, awoken with mode 4); active
    // (activated) or left inactive.
    GameObject& NewGameObject(const char* name, bool active = true);
    // Produces and resets a component, not attached.
    template <class T>
    T& Make(const char* label = nullptr)
    {
        T& component = static_cast<T&>(MakeComponent(T::GetClassIDStatic()));
        SetLabel(component, label);
        return component;
    }
    // The same, then attached with AddComponentInternal.
    template <class T>
    T& Add(GameObject& go, const char* label = nullptr)
    {
        T& component = Make<T>(label);
        go.AddComponentInternal(component);
        return component;
    }
    // Destroys the game object and its components now.
    void Destroy(GameObject& go);

private:
    Component& MakeComponent(int classID);
    template <class T>
    static void SetLabel(T& component, const char* label)
    {
        if constexpr (std::is_base_of<TestRecorder, T>::value || std::is_same<TestRecordingBehaviour, T>::value)
        {
            if (label != nullptr)
                component.label = label;
        }
    }
    std::vector<int> m_GameObjects;
    std::vector<int> m_Components;
};
