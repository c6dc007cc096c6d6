// What a peer's state messages and remote procedure calls put into network views: the first byte
// picks the receiver (a Transform view in delta mode, one in unreliable mode, a view observing a
// script that reads every kind of value, or a script procedure taking every parameter type) and,
// for state, whether the message is an initial state; the rest is the bytes after the view ID.
// Scripts are a table; a server and a client run in this process. With -seeds=DIR it writes a
// state for each kind of view, as a sender packs it, there and stops.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/RPCMap.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<ScriptType> EveryParameter()
{
    return {BoolType(), IntType(), FloatType(), StringType(), PlayerType(), ViewIDType(),
            Vector3Type(), QuaternionType(), BytesType(), MessageInfoType()};
}

// What the probe script's state holds, in the order it packs it.
struct ProbeState
{
    bool flag = false;
    std::uint8_t byte = 0;
    std::int32_t number = 0;
    float single = 0.0f;
    Vector3f vector;
    Quaternionf rotation;
    NetworkViewID id;

    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(single, 0.01f);
        packer.Serialize(vector, kPositionPrecision);
        packer.Serialize(rotation, kRotationPrecision);
        packer.Serialize(id);
    }
};

// A state packed as the sending view packs it, after the receiver-choosing byte.
template <class Pack>
FuzzSeed PackedSeed(const char* name, std::uint8_t choice, bool delta, Pack&& pack)
{
    BitStream stream;
    std::vector<std::uint8_t> baseline;
    StatePacker packer(stream, delta ? &baseline : nullptr, nullptr, 0, false);
    pack(packer);
    FuzzSeed seed{name, {choice}};
    seed.bytes.insert(seed.bytes.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return seed;
}

std::vector<FuzzSeed> StateSeeds()
{
    TransformStateValues transform{Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f),
                                   Vector3f(1.0f, 1.0f, 2.0f)};
    ProbeState probe;
    probe.flag = true;
    probe.byte = 7;
    probe.number = -12345;
    probe.single = 0.5f;
    probe.vector = Vector3f(4.0f, 5.0f, 6.0f);
    probe.rotation = Quaternionf(0.0f, 0.0f, 0.6f, 0.8f);
    probe.id = NetworkViewID::Scene(1, 0);
    const std::uint8_t initial = 4;
    return {PackedSeed("seed-delta-initial", 0 | initial, true,
                       [&](StatePacker& packer) { SerializeTransformValues(transform, packer); }),
            PackedSeed("seed-unreliable", 1, false,
                       [&](StatePacker& packer) { SerializeTransformValues(transform, packer); }),
            PackedSeed("seed-script-initial", 2 | initial, false, [&](StatePacker& packer) { probe.Serialize(packer); })};
}

struct Fixture
{
    NetworkSession session{1};
    std::vector<NetworkView*> delta, unreliable, scripted;

    Fixture()
    {
        NetworkView::RegisterRPCName("Everything");
        session.Join();
        delta = session.Replicate("Delta", NetworkView::kReliableDeltaCompressed, NetworkViewID::Scene(1, 0));
        unreliable = session.Replicate("Unreliable", NetworkView::kUnreliable, NetworkViewID::Scene(2, 0));
        scripted = session.Replicate("Scripted", NetworkView::kUnreliable, NetworkViewID::Scene(3, 0));
        for (NetworkView* view : scripted)
        {
            Component& script = session.AddScript(*view, "Probe", {{"Everything", true, EveryParameter()}});
            view->SetObserved(&script);
            session.scripts.scripts[script.GetInstanceID()].serialize = [](StatePacker& packer, const NetworkMessageInfo&) {
                ProbeState state;
                state.Serialize(packer);
            };
        }
        session.Client(0).Use();
    }
};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, StateSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    if (size < 1)
        return 0;
    ScopedLogCapture quiet;
    const int choice = data[0] % 4;
    const int messageID = (data[0] & 4) != 0 ? NetworkManager::ID_STATE_UPDATE_INITIAL : NetworkManager::ID_STATE_UPDATE;
    TestManager& client = fixture.session.Client(0);
    client.Use();
    fixture.session.scripts.calls.clear();
    if (choice == 3)
    {
        // The call's parameters as they arrive: view ID, mode, then the arguments.
        BitStream parameters;
        NetworkViewID::Scene(3, 0).Write(parameters);
        parameters.WriteBits(&data[0], 3, true);
        parameters.WriteBits(data + 1, static_cast<std::uint32_t>((size - 1) * 8), true);
        RPCParameters call{};
        call.input = parameters.GetData();
        call.numberOfBitsOfData = static_cast<std::uint32_t>(parameters.GetNumberOfBitsUsed());
        call.sender = fixture.session.Server().Address();
        call.recipient = client->GetPeer();
        call.functionName = "Everything";
        NetworkView::ReceiveRPC(&call);
        return 0;
    }
    std::vector<NetworkView*>& views = choice == 0 ? fixture.delta : choice == 1 ? fixture.unreliable : fixture.scripted;
    BitStream stream(data + 1, static_cast<std::uint32_t>(size - 1), false);
    NetworkMessageInfo info;
    info.sender = 0;
    info.viewID = views[1]->GetViewID();
    views[1]->ReceiveState(stream, info, messageID);
    return 0;
}
