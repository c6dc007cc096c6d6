// Script remote procedure calls through a network view: the call's parameter stream (view ID,
// mode, arguments packed in the order of the method's declaration), checked against the scripts
// of the view's game object on the sending side, unpacked and invoked on the receiving side.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Encoder and decoder are both given this limit, so sender and receiver must agree on it.
const int kStringLimit = 4096;
const std::size_t kLongestString = kStringLimit - 1;
// Masks the target out of the mode. The mode travels as three bits; the low two are the target, so
// mode 6 (binary 110) has target 2, and the third bit is passed along without being interpreted
// here.
const int kTargetBits = 3;
const int kTargetServer = 0, kTargetOthers = 1, kTargetAll = 2, kTargetPlayer = 3;

// Three answers because the callers act differently on each: kRefused ends the whole call,
// kNotDeclared moves on to the next script, kDeclared goes ahead with this one.
enum MethodLookup { kRefused = -1, kNotDeclared = 0, kDeclared = 1 };

void WriteMode(BitStream& stream, int mode)
{
    const std::uint8_t bits = static_cast<std::uint8_t>(mode & 7);
    stream.WriteBits(&bits, 3, true);
}

// On a short stream the mode is left as it was. The byte starts at zero so that the five bits not
// read stay clear.
bool ReadMode(BitStream& stream, int* mode)
{
    std::uint8_t bits = 0;
    if (!stream.ReadBits(&bits, 3, true))
        return false;
    *mode = bits;
    return true;
}

// Looks the method up in one script and logs the reason itself whenever it answers kRefused, so
// callers just return.
int FindRPCMethod(NetworkScriptBridge& bridge, Component& script, const char* name,
                  NetworkScriptBridge::Method& method, NetworkView& view)
{
    if (!bridge.FindMethod(script, name, method))
    {
        // The lookup can fail for two reasons. A script with a live instance simply has no such
        // method, which is normal when an object carries several scripts; one without an instance
        // could not be loaded and refuses the call.
        if (bridge.HasInstance(script))
            return kNotDeclared;
        ErrorStringObject(std::string("RPC call failed because the script couldn't be loaded. The function was '") +
                              name + "'.",
                          view.GetInstanceID());
        return kRefused;
    }
    if (!method.hasRPCAttribute)
    {
        ErrorStringObject(std::string("RPC call failed because the function '") + name + "' in '" +
                              bridge.GetScriptClassName(script) +
                              "' does not have the RPC attribute. You need to add the RPC attribute in front of the "
                              "function declaration",
                          view.GetInstanceID());
        return kRefused;
    }
    return kDeclared;
}

void WriteString(const std::string& text, BitStream& stream, int contextID)
{
    // The size is in bytes, so a text with multi-byte characters reaches the limit with fewer
    // characters. The error does not stop the write; encoding follows with kStringLimit as its
    // bound.
    if (text.size() > kLongestString)
        ErrorStringObject("Strings sent via RPC calls may not be larger than 4096 UTF8 characters", contextID);
    StringCompressor::Instance().EncodeString(text, kStringLimit, &stream);
}

// Packs one argument. The stream carries no type marks, so each case must write just what the same
// case in ReadValue reads.
void WriteValue(RPCParameterKind kind, const ScriptValue& argument, StatePacker& packer, int contextID)
{
    // A copy, because the packer's Serialize calls also serve for reading and work on a variable
    // they may change.
    ScriptValue value = argument;
    switch (kind)
    {
    case RPCParameterKind::kBool: packer.Serialize(value.boolValue); break;
    case RPCParameterKind::kInt:
    case RPCParameterKind::kNetworkPlayer: packer.Serialize(value.intValue); break;
    case RPCParameterKind::kFloat: packer.Serialize(value.floatValue, 0.0f); break;
    case RPCParameterKind::kString: WriteString(value.stringValue, packer.GetStream(), contextID); break;
    case RPCParameterKind::kNetworkViewID: packer.Serialize(value.viewIDValue); break;
    case RPCParameterKind::kVector3: packer.Serialize(value.vectorValue, 0.0f); break;
    case RPCParameterKind::kQuaternion: packer.Serialize(value.quaternionValue, 0.0f); break;
    case RPCParameterKind::kByteArray:
    {
        // The count goes first, since the receiver needs it to size its array before reading the
        // bytes.
        std::int32_t count = static_cast<std::int32_t>(value.bytes.size());
        packer.Serialize(count);
        packer.SerializeBytes(value.bytes.data(), value.bytes.size());
        break;
    }
    // Nothing is written for the message info: the receiver fills it in from what it knows of the
    // message.
    case RPCParameterKind::kMessageInfo:
    case RPCParameterKind::kUnsupported: break;
    }
}

// Checks the arguments against the declaration and, when write is set, packs them.
bool PackRPCParameters(const char* name, const NetworkScriptBridge::Method& method, BitStream& stream,
                       const std::vector<ScriptValue>& arguments, NetworkView& view, bool write)
{
    const std::size_t declared = method.parameters.size();
    const std::size_t given = arguments.size();
    const int context = view.GetInstanceID();
    // One missing argument is let through at this point, because a method may end in a message
    // info parameter that the caller does not supply. With 3 declared and 2 given, the loop
    // settles it at index 2.
    if (declared != given && declared != given + 1)
    {
        ErrorStringObject(std::string("Sending RPC '") + name +
                              "' failed because the number of supplied parameters doesn't match the rpc declaration. "
                              "Expected " +
                              std::to_string(declared) + " but got " + std::to_string(given) + " parameters.",
                          context);
        return false;
    }
    // There is no earlier state to compare with, hence the nulls and the zero length. The last
    // argument selects writing; UnpackAndInvokeRPC passes true to read.
    StatePacker packer(stream, nullptr, nullptr, 0, false);
    for (std::size_t i = 0; i < declared; ++i)
    {
        const ScriptType& parameter = method.parameters[i];
        // Reached only when one argument fewer was given than declared, so this is the last
        // parameter, and it must be the message info.
        if (i == given)
        {
            if (ClassifyRPCType(parameter) == RPCParameterKind::kMessageInfo)
                return true;
            ErrorStringObject(std::string("Sending RPC '") + name +
                                  "' failed because the number of supplied parameters doesn't match the RPC "
                                  "declaration. Expected " +
                                  std::to_string(declared) + " but got " + std::to_string(given) + " parameters.",
                              context);
            return false;
        }
        const ScriptValue& argument = arguments[i];
        // Refused here because the stream has no way to mark an argument as null.
        if (argument.isNull)
        {
            ErrorStringObject(std::string("Sending RPC failed because '") + name + "' parameter " + std::to_string(i) +
                                  " was null",
                              context);
            return false;
        }
        // All value types share one element type, so it cannot tell two structs apart and the
        // class names must match too. For other element types the name is not compared.
        const bool sameClass = argument.type.elementType != kScriptValueType || argument.type.name == parameter.name;
        if (argument.type.elementType != parameter.elementType || !sameClass)
        {
            ErrorStringObject(std::string("Sending RPC failed because '") + name + "' parameter " + std::to_string(i) +
                                  " didn't match the RPC declaration. Expected '" + parameter.name + "' but got '" +
                                  argument.type.name + "'",
                              context);
            return false;
        }
        const RPCParameterKind kind = ClassifyRPCType(argument.type);
        // The kinds are compared as well, which catches parameters whose element types agree while
        // their classes call for different packing.
        if (kind == RPCParameterKind::kUnsupported || kind == RPCParameterKind::kMessageInfo ||
            ClassifyRPCType(parameter) != kind)
        {
            ErrorStringObject(std::string("Sending RPC failed because '") + name + "' parameter " + std::to_string(i) +
                                  " (" + argument.type.name + ") is not supported.",
                              context);
            return false;
        }
        // Arguments are written as they pass, so a later refusal leaves the stream partly filled;
        // RPC then drops it unsent.
        if (write)
            WriteValue(kind, argument, packer, context);
    }
    return true;
}

// Packs the arguments once, for the first script that declares the method, and holds every other
// script that declares it to the same arguments. One mismatch fails the call, since the sender
// cannot know which script will run it on the other side.
bool PackRPC(GameObject& go, const char* name, BitStream& stream, const std::vector<ScriptValue>& arguments,
             NetworkView& view)
{
    NetworkScriptBridge* bridge = GetNetworkScriptBridge();
    bool packed = false;
    for (int i = 0; bridge != nullptr && i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !bridge->IsScript(*component))
            continue;
        NetworkScriptBridge::Method method;
        const int lookup = FindRPCMethod(*bridge, *component, name, method, view);
        if (lookup == kRefused)
            return false;
        if (lookup == kNotDeclared)
            continue;
        // Later scripts that declare the method too only have their declaration checked.
        if (!PackRPCParameters(name, method, stream, arguments, view, !packed))
            return false;
        packed = true;
    }
    // Also reached when there is no script bridge, because the loop then never runs.
    if (!packed)
        ErrorStringObject(std::string("RPC call failed because the function '") + name +
                              "' does not exist in the any script attached to'" + go.GetName() + "'",
                          view.GetInstanceID());
    return packed;
}

// Reads one value as WriteValue packed it. False means an unsupported kind or a bad byte count; a
// stream that runs short in the other packer reads shows up in the packer's ReadOk, which the
// caller checks afterwards.
bool ReadValue(RPCParameterKind kind, ScriptValue& value, StatePacker& packer, const NetworkMessageInfo& info)
{
    BitStream& stream = packer.GetStream();
    switch (kind)
    {
    case RPCParameterKind::kBool: packer.Serialize(value.boolValue); return true;
    case RPCParameterKind::kInt:
    case RPCParameterKind::kNetworkPlayer: packer.Serialize(value.intValue); return true;
    case RPCParameterKind::kFloat: packer.Serialize(value.floatValue, 0.0f); return true;
    case RPCParameterKind::kString:
        // A string that cannot be decoded arrives as null.
        value.isNull = !StringCompressor::Instance().DecodeString(&value.stringValue, kStringLimit, &stream);
        return true;
    case RPCParameterKind::kNetworkViewID: packer.Serialize(value.viewIDValue); return true;
    case RPCParameterKind::kVector3: packer.Serialize(value.vectorValue, 0.0f); return true;
    case RPCParameterKind::kQuaternion: packer.Serialize(value.quaternionValue, 0.0f); return true;
    // Takes no bits from the stream.
    case RPCParameterKind::kMessageInfo: value.info = info; return true;
    case RPCParameterKind::kByteArray:
    {
        std::int32_t count = 0;
        packer.Serialize(count);
        // The count comes from the peer: it must fit in what is left before anything is allocated.
        if (!packer.ReadOk() || count < 0 || static_cast<std::size_t>(count) > stream.GetNumberOfUnreadBits() / 8)
            return false;
        // The size is bounded by now: with 400 bits left a count of 50 passes and 51 is refused,
        // and a negative count was turned away before its cast to an unsigned size could matter.
        value.bytes.resize(static_cast<std::size_t>(count));
        packer.SerializeBytes(value.bytes.data(), value.bytes.size());
        return true;
    }
    case RPCParameterKind::kUnsupported: return false;
    }
    return false;
}

// Reads the arguments as the local declaration lists them, then calls the method. Sender and
// receiver need matching declarations, because the stream itself does not say what it holds.
bool UnpackAndInvokeRPC(NetworkScriptBridge& bridge, Component& script, const char* name,
                        const NetworkScriptBridge::Method& method, BitStream& stream, const NetworkMessageInfo& info,
                        NetworkView& view)
{
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    std::vector<ScriptValue> values(method.parameters.size());
    bool ok = true;
    for (std::size_t i = 0; i < values.size() && ok; ++i)
    {
        values[i].type = method.parameters[i];
        ok = ReadValue(ClassifyRPCType(method.parameters[i]), values[i], packer, info);
    }
    // Checked once after all values are read and before the call, so a script never runs with part
    // of its arguments.
    if (!ok || !packer.ReadOk())
    {
        ErrorStringObject(std::string("Failed to invoke arriving RPC method because the parameters didn't match the "
                                      "function declaration. '") +
                              name + "' of '" + bridge.GetScriptClassName(script) + "'.",
                          view.GetInstanceID());
        return false;
    }
    return bridge.Invoke(script, method, values);
}

// Offers the call to the object's scripts in component order and stops at the first that runs it
// successfully. The stream must stand at the first argument on entry.
void InvokeRPC(GameObject& go, const char* name, BitStream& stream, const NetworkMessageInfo& info,
               NetworkView& view)
{
    NetworkScriptBridge* bridge = GetNetworkScriptBridge();
    // Remembered so that each script that declares the method can read the same arguments from the
    // beginning.
    const std::size_t start = stream.GetReadOffset();
    // A script may destroy its object (or only the view) and then fail: both are looked up again
    // after every call, and nothing is touched once either is gone.
    const int objectID = go.GetInstanceID();
    const int viewID = view.GetInstanceID();
    bool declared = false;
    // The component count is asked for again on each pass, because a script that ran and failed
    // may have added or removed components.
    for (int i = 0; bridge != nullptr && i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !bridge->IsScript(*component))
            continue;
        NetworkScriptBridge::Method method;
        const int lookup = FindRPCMethod(*bridge, *component, name, method, view);
        if (lookup == kRefused)
            return;
        if (lookup == kNotDeclared)
            continue;
        declared = true;
        // An earlier attempt may have read some or all of the arguments.
        stream.SetReadOffset(start);
        // A script whose unpack or call failed lets the next one that declares the method try.
        if (UnpackAndInvokeRPC(*bridge, *component, name, method, stream, info, view))
            return;
        if (FindLoadedObject(objectID) == nullptr || FindLoadedObject(viewID) == nullptr)
            return;
    }
    // Only for a method that no script declares; one that was found but failed is not reported as
    // missing.
    if (!declared)
        ErrorStringObject(std::string("RPC call failed because the function '") + name +
                              "' does not exist in any script attached to'" + go.GetName() + "'",
                          view.GetInstanceID());
}
}

// Checks that the call may go out, packs it, runs it here if this peer is among the targets, then
// hands it to the manager. The checks and the packing come first, so a refused call neither runs
// here nor is sent.
void NetworkView::RPC(const char* name, int mode, const std::vector<ScriptValue>& arguments)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == NetworkManager::kDisconnected)
    {
        ErrorStringObject("Can't send RPC function since no connection was started.", GetInstanceID());
        return;
    }
    if (!manager->IsSendingGlobal(m_Group))
    {
        manager->NetworkInfo(std::string("RPC ") + name + " is ignored since the group of its network view is disabled.");
        return;
    }
    const int target = mode & kTargetBits;
    if (target == kTargetPlayer)
    {
        // Only the server relays a call to one player; a script's mode would be read as a relay request.
        ErrorStringObject(std::string("Sending RPC '") + name + "' failed because mode " + std::to_string(mode & 7) +
                              " names one player; send to the server, the others or everybody.",
                          GetInstanceID());
        return;
    }
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    BitStream stream;
    // Write has logged the reason when it fails.
    if (!m_ViewID.Write(stream))
        return;
    WriteMode(stream, mode);
    // Marks where the arguments begin: bit 19 after a 16-bit view ID and the 3-bit mode, or bit 35
    // after a 32-bit one.
    const std::size_t argumentsStart = stream.GetNumberOfBitsUsed();
    if (!PackRPC(*go, name, stream, arguments, *this))
        return;

    // Everybody includes this peer, and a server's call to the server is its own: both run here first
    // (the call may destroy this view).
    const NetworkViewID viewID = m_ViewID;
    // Copied, like the view ID, because the members can no longer be read once the call has
    // destroyed the view.
    const int group = m_Group;
    const bool serverToItself = target == kTargetServer && manager->IsServer();
    if (target == kTargetAll || serverToItself)
    {
        // The local call reads from the stream just packed, so the read position has to skip the
        // view ID and mode, which InvokeRPC does not expect.
        stream.SetReadOffset(argumentsStart);
        NetworkMessageInfo info;
        // The peer's clock counts milliseconds and scripts get seconds: 2500 becomes 2.5.
        info.timestamp = static_cast<double>(manager->GetPeer()->GetTime()) / 1000.0;
        info.sender = manager->PlayerIDFromAddress(manager->GetOwnInternalAddress());
        info.viewID = m_ViewID;
        InvokeRPC(*go, name, stream, info, *this);
    }
    // The call has already reached its only target, so nothing goes over the network.
    if (serverToItself)
        return;
    // From the local call onwards only locals and parameters are used, never members. The mask
    // keeps the same three mode bits that the stream carries.
    manager->SendRPC(name, mode & 7, stream, viewID, group);
}

// Takes an arriving call through its stages: read the view ID and mode, pass on a request meant
// for one player, find the view, check its group, relay, and last run it on this peer.
void NetworkView::ReceiveRPC(RPCParameters* parameters)
{
    NetworkManager* manager = NetworkManager::FromPeer(parameters->recipient);
    if (manager == nullptr)
        return;
    const char* name = parameters->functionName;
    // Bits are rounded up to whole bytes, so 35 bits give 5 bytes; up to 7 padding bits can
    // therefore count as unread at the end.
    BitStream in(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    NetworkViewID viewID;
    int mode = 0;
    if (!viewID.Read(in) || !ReadMode(in, &mode))
    {
        manager->NetworkError(std::string("Received RPC '") + name + "' without its view ID and mode from " +
                              parameters->sender.ToString());
        return;
    }
    const int target = mode & kTargetBits;
    manager->NetworkTrace(std::string("Received RPC '") + name + "'- mode " + std::to_string(target) + " - sender " +
                          parameters->sender.ToString());
    // For this target one more bit follows the mode. Set, it marks a request to the server, with
    // the player number next; clear, it marks a call that has reached its player, which carries on
    // below with the stream at the first argument.
    if (target == kTargetPlayer)
    {
        bool relay = false;
        if (!in.ReadBit(&relay))
            return;
        if (relay)
        {
            std::int32_t player = 0;
            // Only a server passes such a request on; any other peer drops it.
            if (!in.Read(&player) || !manager->IsServer())
                return;
            BitStream relayed;
            viewID.Write(relayed);
            WriteMode(relayed, mode);
            // The relay bit is now clear and the player number is left out, so the receiving peer
            // runs the call instead of treating it as another request.
            relayed.Write0();
            relayed.WriteStream(in, in.GetNumberOfUnreadBits());
            manager->RelayToPlayer(name, relayed, player);
            return;
        }
    }
    NetworkView* view = manager->FindNetworkView(viewID);
    if (view == nullptr)
    {
        manager->NetworkError(std::string("Could't invoke RPC function '") + name + "' because the networkView '" +
                              viewID.ToString() + "' doesn't exist");
        return;
    }
    // Tested before relaying, so a call from a sender whose group is disabled is neither passed on
    // nor run here.
    if (!manager->IsReceivingEnabled(parameters->sender, view->GetGroup()))
    {
        manager->NetworkInfo(std::string("RPC ") + name + " is ignored since the group of the network view is disabled.");
        return;
    }
    // A second stream over the same data, because the first has already been read past the view ID
    // and mode and must stay at the arguments for the local call.
    BitStream whole(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    // Relaying comes before the local call, which may destroy the view whose group is needed here.
    manager->RelayRPC(name, mode, viewID, view->GetGroup(), parameters->remoteTimestamp, parameters->sender, whole);
    GameObject* go = view->GetGameObjectPtr();
    if (go == nullptr)
        return;
    NetworkMessageInfo info;
    // A remote timestamp of 0 stands for none and is given to scripts as -1; otherwise
    // milliseconds become seconds, 2500 giving 2.5.
    info.timestamp = parameters->remoteTimestamp != 0 ? static_cast<double>(parameters->remoteTimestamp) / 1000.0 : -1.0;
    info.sender = manager->PlayerIDFromAddress(parameters->sender);
    info.viewID = viewID;
    // Kept last, since the script may destroy the view or its object and neither may be touched
    // afterwards.
    InvokeRPC(*go, name, in, info, *view);
}
