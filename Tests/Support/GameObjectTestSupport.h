#pragma once
// Test support for tests that build game objects: a new game object set up as the engine sets up
// one made from code, and what a test asks of the objects alive.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

// A game object set up as new game objects are (reset, named, awoken with mode 4); activated, or
// left inactive. The caller owns it.
inline GameObject& ProduceTestGameObject(const char* name, bool active)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::GetClassIDStatic()));
    if (active)
        InitializeNewGameObject(*go, name);
    else
    {
        go->Reset();
        go->SetName(name);
        go->Awake(kInstantiateOrCreateFromCodeAwake);
    }
    return *go;
}

// A new active game object with a reset transform; both are appended to made, for the caller to
// destroy.
inline Transform& ProduceTestGameObjectWithTransform(const char* name, std::vector<Object*>& made)
{
    GameObject& go = ProduceTestGameObject(name, true);
    made.push_back(&go);
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
    made.push_back(transform);
    transform->Reset();
    go.AddComponentInternal(*transform);
    return *transform;
}

// The class names of the game object's components, in order.
inline std::vector<std::string> ComponentClasses(const GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(Object::ClassIDToString(go.GetComponentClassIDAtIndex(i)));
    return names;
}

inline int LiveGameObjectCount()
{
    return Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), nullptr);
}
