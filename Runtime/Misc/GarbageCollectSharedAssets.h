#pragma once
// Unloading unused assets: a mark-and-sweep pass over every object in memory that deletes what
// neither the loaded level, the managers, objects flagged to be kept nor (optionally) scripts use.
// Deleted objects keep their file mapping and are read again when next referenced.

#include <vector>

#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

class Object;

class GarbageCollector : public GenerateIDFunctor
{
public:
    // Marks every object referenced that is in memory; never changes the reference.
    int Remap(int instanceID, TransferMetaFlags metaFlags) override;

    void MarkObject(Object& object);
    // deep: a level game object's components are marked with it, its transform without being followed.
    void MarkRoots(const std::vector<Object*>& roots, bool deep);

private:
    std::vector<Object*> m_TraceStack;
};

void GarbageCollectSharedAssets(bool includeScriptReferences);
