/*
 * Serializes the manager bases by passing each transfer up to the parent class, and keeps the
 * global manager table free of pointers to destroyed managers.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

GameManager::~GameManager()
{
    ManagerTable& table = GetManagerTable();
    // Compares every slot because a manager does not record its own. Entries of other managers
    // stay, so a successor already in the table survives the destruction of its predecessor.
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
    {
        if (table.managers[i] == this)
            table.managers[i] = nullptr;
    }
}

// The manager bases have no fields of their own.
template <class TransferFunction>
void GameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(GameManager)
IMPLEMENT_CLASS(GlobalGameManager)
IMPLEMENT_CLASS(LevelGameManager)
IMPLEMENT_OBJECT_SERIALIZE(GameManager)
IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
