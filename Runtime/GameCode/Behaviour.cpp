/*
 * Keeps m_IsAdded equal to "active and m_Enabled": waking, deactivating and switching all end in
 * UpdateEnabledState, which calls the subclass's AddToManager or RemoveFromManager when that
 * result changes.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS_HAS_INIT(Behaviour)

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DeleteBehaviourManagers();
}

void Behaviour::Awake(int awakeMode)
{
    Component::Awake(awakeMode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(int deactivateMode)
{
    // Passes false instead of IsActive(), so the behaviour leaves its managers whatever the active
    // state still reads here.
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool shouldBeAdded = active && m_Enabled;
    if (shouldBeAdded == m_IsAdded)
        return;
    if (shouldBeAdded)
    {
        // The flag changes before the virtual call, so a nested UpdateEnabledState with the same
        // outcome returns early instead of adding twice.
        m_IsAdded = true;
        AddToManager();
    }
    else
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

// The switch's meta flags; no transfer acts on 0x100.
const TransferMetaFlags kEnabledMetaFlags = 0x101;

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Enabled, "m_Enabled", "UInt8", kEnabledMetaFlags);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
