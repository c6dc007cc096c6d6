#pragma once
// Behaviour: a component that can be switched on and off and that takes part in the per-frame
// update passes while it is enabled and its game object is active.

#include "Runtime/BaseClasses/GameObject.h"

class Behaviour : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Behaviour, Component, 8)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Behaviour(BaseAllocator* allocator) : Component(allocator), m_Enabled(true), m_IsAdded(false) {}

    // Object and Component slots.
    void Awake(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    // Added slots, in slot order.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);

    bool GetEnabled() const { return m_Enabled; }
    // True while the behaviour is registered with its update managers.
    bool IsAddedToManager() const { return m_IsAdded; }
    // Joins the managers when active and enabled, leaves them otherwise.
    void UpdateEnabledState(bool active);

    // Class init and cleanup: the update managers live from one to the other.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Each subclass links its list nodes into the managers it needs, and unlinks them.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

private:
    bool m_Enabled;
    bool m_IsAdded;
};

DECLARE_REGISTER_CLASS(Behaviour);
