#include "Runtime/Mono/Tests/ScriptFieldFuzzInput.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Mono/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstring>
#include <vector>

namespace
{
struct FuzzWorld
{
    MonoBehaviour* behaviour = nullptr;
    std::vector<std::uint8_t> fixedPart;
    InstanceIDPair remap[2];
};

GameObject& MakeKeptGameObject(const char* name)
{
    GameObject& go = NewTestGameObject(name);
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
    transform->Reset();
    go.AddComponentInternal(*transform);
    return go;
}

// Made once and kept for the whole process (not among the objects a test destroys): a behaviour
// of the script with every field kind and two transforms that its references may name, the one
// remapped onto the other.
FuzzWorld& World()
{
    static FuzzWorld world = [] {
        FuzzWorld made;
        SetUpScriptFieldTests();
        GameObject& first = MakeKeptGameObject("FuzzFirst");
        GameObject& second = MakeKeptGameObject("FuzzSecond");
        made.behaviour = &AddCreatedBehaviour(first, "AllFieldKinds");
        MonoBehaviour& empty = AddCreatedBehaviour(second, "RequiresNothing");
        WriteObjectToVector(empty, made.fixedPart);
        // The fixed part names the script with every field kind.
        const std::int32_t from = empty.GetScriptInstanceID();
        const std::int32_t to = made.behaviour->GetScriptInstanceID();
        for (size_t i = 0; i + 8 <= made.fixedPart.size(); i += 4)
        {
            std::int32_t words[2];
            std::memcpy(words, &made.fixedPart[i], 8);
            if (words[0] == from && words[1] == 0)
                std::memcpy(&made.fixedPart[i], &to, 4);
        }
        made.remap[0] = InstanceIDPair(TransformOf(first).GetInstanceID(), TransformOf(second).GetInstanceID());
        made.remap[1] = InstanceIDPair(first.GetInstanceID(), second.GetInstanceID());
        return made;
    }();
    return world;
}
}

void ReadScriptFieldFuzzInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& world = World();
    std::vector<std::uint8_t> bytes = world.fixedPart;
    bytes.insert(bytes.end(), data, data + size);
    ReadObjectFromVector(*world.behaviour, bytes);
    std::vector<std::uint8_t> written;
    WriteObjectToVector(*world.behaviour, written);
    RemapObjectReferences(*world.behaviour, world.remap, 2, 0);
    WriteObjectToVector(*world.behaviour, written);
}
