// Internal calls of the script network API: Network, NetworkView, NetworkViewID, NetworkPlayer,
// BitStream and MasterServer, over the network manager, its views, the state packer and the master
// server client. Managed objects and strings made here are made in the managed-code thread state.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/ManagedCodeState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoNetworkScriptBridge.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/Kit/SystemAddress.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Joins the script network classes to the native network layer. Calls look up the network manager
// or master server client afresh and return a failure code, zero, false, an empty string or an
// empty array when it is absent. Script arguments are turned into native strings and ScriptValues
// on the way in; on the way out, strings and objects are created inside a ScopedManagedCodeState,
// as here. Stream calls work through the StatePacker behind the script's stream, in one function
// for both directions. RegisterBindings_Network installs the script bridge, then registers the
// calls.
MonoString* NewString(const std::string& text)
{
    ScopedManagedCodeState managedCode;
    return StringToScripting(text);
}

// Null becomes an empty string, so the calls below can pass optional text such as a password
// without testing it.
std::string Text(MonoString* string)
{
    return string != nullptr ? StringFromScripting(string) : std::string();
}

NetworkView* ViewFromScripting(MonoObject* wrapper)
{
    return ObjectFromScriptingAs<NetworkView>(wrapper);
}

// The packer behind a script's stream; a stream no longer in its callback raises.
StatePacker* PackerFromScripting(MonoObject* stream)
{
    // A null stream and a stream whose handle is null end in the same test. The cast is unchecked,
    // so the handle must hold a StatePacker.
    StatePacker* packer = stream != nullptr ? static_cast<StatePacker*>(GetScriptingNativeHandle(stream)) : nullptr;
    if (packer == nullptr)
        RaiseNullReferenceException();
    // Null is still returned after raising, which is why callers test the result before they use
    // it.
    return packer;
}

// NaN and both infinities fail; a count of 0 gives true.
bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Floats through the packer; what was read reaches the script only when it all read and is finite.
void SerializeFloats(StatePacker& packer, float* values, int count, float maximumDelta)
{
    // Room for four floats, so count must not exceed 4; the callers pass 4 for a quaternion and 3
    // for a vector.
    float copy[4];
    for (int i = 0; i < count; ++i)
    {
        // Seeded from the script's value: a writing packer sends it, a reading packer replaces it.
        copy[i] = values[i];
        packer.Serialize(copy[i], maximumDelta);
    }
    // Judged after the loop so that a value changes as a whole or not at all. If x and y read well
    // but z is NaN, the script keeps all three of its old numbers.
    if (packer.IsReading() && (!packer.ReadOk() || !AllFinite(copy, count)))
        return;
    for (int i = 0; i < count; ++i)
        values[i] = copy[i];
}

// One script argument as the network layer's value: its runtime type, and the value unboxed.
ScriptValue ArgumentFromScripting(MonoObject* argument)
{
    ScriptValue value;
    // Must come before the class lookup, which reads the object. The null is recorded and left for
    // the RPC layer to judge.
    if (argument == nullptr)
    {
        value.isNull = true;
        return value;
    }
    // The type comes from the object itself, not from the called method's parameter, so it matches
    // the memory that is unboxed below.
    value.type = ScriptTypeOf(mono_class_get_type(mono_object_get_class(argument)));
    switch (ClassifyRPCType(value.type))
    {
    case RPCParameterKind::kBool: value.boolValue = *static_cast<MonoBoolean*>(mono_object_unbox(argument)) != 0; break;
    // A network player is read as one 32-bit integer, so it shares the unboxing with int but keeps
    // its own type in value.type.
    case RPCParameterKind::kInt:
    case RPCParameterKind::kNetworkPlayer: value.intValue = *static_cast<std::int32_t*>(mono_object_unbox(argument)); break;
    case RPCParameterKind::kFloat: value.floatValue = *static_cast<float*>(mono_object_unbox(argument)); break;
    // A string is a reference type and has nothing to unbox; the object is itself the MonoString.
    case RPCParameterKind::kString: value.stringValue = StringFromScripting(reinterpret_cast<MonoString*>(argument)); break;
    case RPCParameterKind::kNetworkViewID:
    {
        // Relies on the managed structure being three 32-bit words in the order of the native id's
        // members.
        const std::uint32_t* words = static_cast<std::uint32_t*>(mono_object_unbox(argument));
        value.viewIDValue = NetworkViewID{words[0], words[1], words[2]};
        break;
    }
    case RPCParameterKind::kVector3:
    {
        const float* v = static_cast<float*>(mono_object_unbox(argument));
        value.vectorValue = Vector3f(v[0], v[1], v[2]);
        break;
    }
    case RPCParameterKind::kQuaternion:
    {
        // Four floats in a row, handed to the constructor in the order in which they are stored.
        const float* q = static_cast<float*>(mono_object_unbox(argument));
        value.quaternionValue = Quaternionf(q[0], q[1], q[2], q[3]);
        break;
    }
    case RPCParameterKind::kByteArray:
    {
        MonoArray* bytes = reinterpret_cast<MonoArray*>(argument);
        const std::size_t count = static_cast<std::size_t>(GetMonoArrayLength(bytes));
        // An empty array has no element 0 to take the address of; null with a length of 0 gives
        // assign an empty range.
        const std::uint8_t* first = count != 0 ? mono_array_addr(bytes, std::uint8_t, 0) : nullptr;
        value.bytes.assign(first, first + count);
        break;
    }
    // Nothing is unboxed for these kinds, but value.type is set, so the RPC layer can still see
    // what was passed.
    case RPCParameterKind::kMessageInfo:
    case RPCParameterKind::kUnsupported: break;
    }
    return value;
}

// A field the class doesn't have is skipped without a message. Mono expects the address of the
// data for a value type, but the object pointer itself for a string or array, which is why the
// calls below pass both forms.
void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        mono_field_set_value(object, field, value);
}

// Creates strings and arrays without entering the managed-code state itself, so the caller must
// already be in it, as MasterServer_CUSTOM_PollHostList is.
MonoObject* NewHostData(MonoClass* klass, const HostData& host)
{
    MonoDomain* domain = mono_domain_get();
    MonoObject* row = mono_object_new(domain, klass);
    // Copied into locals of the managed fields' width, because the runtime copies raw bytes from
    // the address it is given.
    std::int32_t useNat = host.useNat, connected = host.connectedPlayers, limit = host.playerLimit, port = host.port;
    // MonoBoolean is one byte, so this local is kept apart from the 32-bit ones.
    MonoBoolean password = host.passwordProtected ? 1 : 0;
    SetField(row, klass, "m_Nat", &useNat);
    SetField(row, klass, "m_GameType", StringToScripting(host.gameType));
    SetField(row, klass, "m_GameName", StringToScripting(host.gameName));
    SetField(row, klass, "m_ConnectedPlayers", &connected);
    SetField(row, klass, "m_PlayerLimit", &limit);
    MonoArray* addresses = mono_array_new(domain, mono_get_string_class(), host.ip.size());
    // Stored with mono_array_setref so that the garbage collector learns of each reference; a
    // plain write would bypass it.
    for (std::size_t i = 0; i < host.ip.size(); ++i)
        mono_array_setref(addresses, i, StringToScripting(host.ip[i]));
    SetField(row, klass, "m_IP", addresses);
    SetField(row, klass, "m_Port", &port);
    SetField(row, klass, "m_PasswordProtected", &password);
    SetField(row, klass, "m_Comment", StringToScripting(host.comment));
    SetField(row, klass, "m_GUID", StringToScripting(host.guid));
    return row;
}
}

// ---- Network ---------------------------------------------------------------------------------

static int Network_CUSTOM_InitializeServer(int connections, int listenPort, MonoBoolean useNat)
{
    // A missing manager gives the same code as a failed start, so a script needs to handle one
    // case; the connect calls below do likewise.
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->InitializeServer(connections, listenPort, useNat != 0)
                              : NetworkManager::kStartFailed;
}

static int Network_CUSTOM_Internal_ConnectToSingleIP(MonoString* ip, int remotePort, int localPort, MonoString* password)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->Connect(Text(ip), remotePort, localPort, Text(password))
                              : NetworkManager::kStartFailed;
}

static int Network_CUSTOM_Internal_ConnectToIPs(MonoArray* ips, int remotePort, int localPort, MonoString* password)
{
    // Copied out of the managed array first. A null array gives an empty list, and a null entry
    // becomes an empty string, so the other addresses keep their order.
    std::vector<std::string> addresses;
    for (int i = 0; i < GetMonoArrayLengthOrZero(ips); ++i)
        addresses.push_back(Text(mono_array_get(ips, MonoString*, i)));
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->ConnectToList(addresses, remotePort, localPort, Text(password))
                              : NetworkManager::kStartFailed;
}

static int Network_CUSTOM_Internal_ConnectToGuid(MonoString* guidText, MonoString* password)
{
    // Parsed before the manager is looked up, so malformed text is reported even when there is no
    // manager.
    const std::string text = Text(guidText);
    RakNetGUID guid;
    // The text usually comes from a master server's host list: anything but a 64-bit decimal is refused.
    if (!guid.FromString(text.c_str()))
    {
        ErrorString("Network.Connect: '" + text + "' is not a GUID (an unsigned 64-bit decimal number); not connecting.");
        return NetworkManager::kStartFailed;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->ConnectToGuid(guid, 0, Text(password)) : NetworkManager::kStartFailed;
}

static void Network_CUSTOM_Disconnect(int timeout)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Disconnect(timeout, true);
}

static int Network_CUSTOM_Internal_GetPlayer()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // With no manager the player number is -1.
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

static MonoObject* Network_CUSTOM_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position,
                                                           const Quaternionf* rotation, int group)
{
    // Resolved without a class, so any engine object is accepted here as the prefab.
    Object* object = ObjectFromScripting(prefab);
    NetworkManager* manager = GetNetworkManagerPtr();
    // Both are needed before anything is created; the position and rotation are read only after
    // this test.
    if (object == nullptr || manager == nullptr)
        return nullptr;
    Object* made = manager->Instantiate(*object, *position, *rotation, group);
    if (made == nullptr)
        return nullptr;
    // Entered only once the native object exists, so the state covers just the making of its
    // wrapper and not the instantiation.
    ScopedManagedCodeState managedCode;
    return ObjectToScripting(made);
}

static void Network_CUSTOM_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->DestroyByViewID(*viewID);
}

static void Network_CUSTOM_DestroyPlayerObjects(int player)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->DestroyPlayerObjects(player);
}

static void Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs(int player, const NetworkViewID* viewID, std::uint32_t mask)
{
    // Player, view id and mask pass through unjudged; how they combine is up to RemoveRPCs.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveRPCs(player, *viewID, mask);
}

// With no manager both this and isServer are false, which agrees with peerType giving
// kDisconnected.
static MonoBoolean Network_Get_Custom_PropIsClient()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsClient();
}

static MonoBoolean Network_Get_Custom_PropIsServer()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsServer();
}

static int Network_Get_Custom_PropPeerType()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPeerType() : NetworkManager::kDisconnected;
}

static void Network_CUSTOM_SetLevelPrefix(int prefix)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetLevelPrefix(prefix);
}

// The managed boolean arrives as a byte, so any value other than 0 counts as true.
static void Network_Set_Custom_PropIsMessageQueueRunning(MonoBoolean running)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetMessageQueueRunning(running != 0);
}

static void Network_CUSTOM_Internal_SetSendingGlobal(int group, MonoBoolean enabled)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetSendingGlobal(group, enabled != 0);
}

// Time returns through the pointer, which is written on both paths: the script reads 0 when there
// is no manager.
static void Network_CUSTOM_Internal_GetTime(double* time)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    *time = manager != nullptr ? manager->GetTime() : 0.0;
}

static int Network_CUSTOM_TestConnection(MonoBoolean forceTest)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The first flag separates this from the NAT form below. Here the script decides whether to
    // force a new test; both forms give -2 without a manager.
    return manager != nullptr ? manager->TestConnection(false, forceTest != 0) : -2;
}

static int Network_CUSTOM_TestConnectionNAT()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Forces the test on each call, so a script that polls should use TestConnection.
    return manager != nullptr ? manager->TestConnection(true, true) : -2;
}

static MonoBoolean Network_CUSTOM_HavePublicAddress()
{
    // Asks a free function, so the answer doesn't depend on a manager.
    return HasPublicAddress();
}

// ---- NetworkView -----------------------------------------------------------------------------

static void NetworkView_CUSTOM_Internal_RPC(MonoObject* self, MonoString* name, int mode, MonoArray* args)
{
    NetworkView* view = ViewFromScripting(self);
    if (view == nullptr)
        return;
    // All arguments are converted before the call is made. A null array means no arguments, and a
    // null element still takes its place in the list, so later arguments keep their positions.
    std::vector<ScriptValue> arguments;
    for (int i = 0; i < GetMonoArrayLengthOrZero(args); ++i)
        arguments.push_back(ArgumentFromScripting(mono_array_get(args, MonoObject*, i)));
    // Kept in a local so that the character pointer stays valid for the whole call.
    const std::string method = Text(name);
    view->RPC(method.c_str(), mode, arguments);
}

static void NetworkView_Set_Custom_PropObserved(MonoObject* self, MonoObject* component)
{
    // The component may be null, hence the optional resolver; the class id matches the cast.
    if (NetworkView* view = ViewFromScripting(self))
        view->SetObserved(static_cast<Component*>(OptionalObjectFromScripting(component, Component::kClassID)));
}

static void NetworkView_Set_Custom_PropStateSynchronization(MonoObject* self, int mode)
{
    if (NetworkView* view = ViewFromScripting(self))
        view->SetStateSynchronization(mode);
}

// If the view doesn't resolve, the caller's id is left as it was.
static void NetworkView_CUSTOM_Internal_GetViewID(MonoObject* self, NetworkViewID* viewID)
{
    if (NetworkView* view = ViewFromScripting(self))
        *viewID = view->GetViewID();
}

static void NetworkView_Set_Custom_PropGroup(MonoObject* self, int group)
{
    if (NetworkView* view = ViewFromScripting(self))
        view->SetGroup(group);
}

// ---- NetworkViewID ---------------------------------------------------------------------------

static NetworkViewID NetworkViewID_Get_Custom_PropUnassigned()
{
    // The unassigned id is simply the default-constructed one, so no manager is needed.
    return NetworkViewID();
}

static MonoBoolean NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* viewID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Without a manager no id counts as the script's own.
    return manager != nullptr && manager->WasViewIDAllocatedByMe(*viewID);
}

static MonoString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const NetworkViewID* viewID)
{
    // The text is derived from the id alone, and NewString enters the managed-code state by
    // itself.
    return NewString(viewID->ToString());
}

static MonoBoolean NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
{
    return *lhs == *rhs;
}

// ---- NetworkPlayer ---------------------------------------------------------------------------

static int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    // Goes through the Network call so that both give the same number, including -1 without a
    // manager.
    return Network_CUSTOM_Internal_GetPlayer();
}

static MonoString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Without a manager the script receives an empty string, not null; the GUID and external
    // address getters do the same.
    return NewString(manager != nullptr ? manager->GetIPAddress(player) : std::string());
}

static int NetworkPlayer_CUSTOM_Internal_GetPort(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Port 0 means that there is no manager; the local and external ports below follow the same
    // rule.
    return manager != nullptr ? manager->GetPort(player) : 0;
}

static MonoString* NetworkPlayer_CUSTOM_Internal_GetGUID(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetGUID(player) : std::string());
}

static MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    // Comes from a free function, so the local address is available without a manager.
    return NewString(GetLocalIP());
}

static int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetLocalPort() : 0;
}

static MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetLocalGUID() : std::string());
}

static MonoString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetExternalIP() : std::string());
}

static int NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

// ---- BitStream -------------------------------------------------------------------------------

static void BitStream_CUSTOM_Serializec(MonoObject* self, std::uint16_t* value)
{
    StatePacker* packer = PackerFromScripting(self);
    if (packer == nullptr)
        return;
    // A script character has 16 bits but only the low byte travels: 0x0041 is sent as 0x41, and so
    // is 0x0141.
    std::uint8_t low = static_cast<std::uint8_t>(*value & 0xFF);
    packer->Serialize(low);
    // After a failed read the script keeps its character. When writing, the byte is stored back
    // too, so a sender's 0x0141 becomes 0x0041.
    if (!packer->IsReading() || packer->ReadOk())
        *value = low;
}

static void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maximumDelta)
{
    // Treats the quaternion as an array of four floats starting at x, so its members must lie next
    // to each other; the vector form below does the same with three.
    if (StatePacker* packer = PackerFromScripting(self))
        SerializeFloats(*packer, &value->x, 4, maximumDelta);
}

static void BitStream_CUSTOM_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maximumDelta)
{
    if (StatePacker* packer = PackerFromScripting(self))
        SerializeFloats(*packer, &value->x, 3, maximumDelta);
}

static MonoBoolean BitStream_Get_Custom_PropIsWriting(MonoObject* self)
{
    StatePacker* packer = PackerFromScripting(self);
    // For a stream with no packer the lookup has already raised, and the answer is false.
    return packer != nullptr && !packer->IsReading();
}

// ---- MasterServer ----------------------------------------------------------------------------

static void MasterServer_CUSTOM_RequestHostList(MonoString* gameType)
{
    // Returns nothing itself; a script collects the list later through PollHostList.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->QueryHostList(Text(gameType));
}

static MonoArray* MasterServer_CUSTOM_PollHostList()
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().hostData;
    // Gives the reference below something that outlives the statement when there is no master
    // server client, and makes the script receive an array of length 0 instead of null.
    static const std::vector<HostData> kNone;
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    const std::vector<HostData>& hosts = master != nullptr ? master->PollHostList() : kNone;
    // Entered after the native poll and before the first managed allocation; it covers the array,
    // every row and the strings that NewHostData creates.
    ScopedManagedCodeState managedCode;
    MonoArray* rows = mono_array_new(mono_domain_get(), klass, hosts.size());
    // One managed object is made per host, in the order of the native list, and stored through the
    // collector-aware macro.
    for (std::size_t i = 0; i < hosts.size(); ++i)
        mono_array_setref(rows, i, NewHostData(klass, hosts[i]));
    return rows;
}

static void MasterServer_CUSTOM_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    // Any of the three texts may be null and is then registered as an empty string.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->RegisterHost(Text(gameType), Text(gameName), Text(comment));
}

static void MasterServer_CUSTOM_UnregisterHost()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->UnregisterHost();
}

static void MasterServer_Set_Custom_PropDedicatedServer(MonoBoolean dedicated)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->SetDedicatedServer(dedicated != 0);
}

// Installs the bridge before any name is registered, so that no script can start a networked call
// through these bindings while the bridge is absent.
void RegisterBindings_Network()
{
    // Scripts' remote procedure calls and serialisation callbacks reach managed methods from now on.
    SetNetworkScriptBridge(&GetMonoNetworkScriptBridge());

    // The template argument ties the native signature to the name; changing a parameter here means
    // changing the managed declaration as well.
    RegisterInternalCall<&Network_CUSTOM_InitializeServer>("VemtaEngine.Network::InitializeServer");
    RegisterInternalCall<&Network_CUSTOM_Internal_ConnectToSingleIP>("VemtaEngine.Network::Internal_ConnectToSingleIP");
    RegisterInternalCall<&Network_CUSTOM_Internal_ConnectToIPs>("VemtaEngine.Network::Internal_ConnectToIPs");
    RegisterInternalCall<&Network_CUSTOM_Internal_ConnectToGuid>("VemtaEngine.Network::Internal_ConnectToGuid");
    RegisterInternalCall<&Network_CUSTOM_Disconnect>("VemtaEngine.Network::Disconnect");
    RegisterInternalCall<&Network_CUSTOM_Internal_GetPlayer>("VemtaEngine.Network::Internal_GetPlayer");
    RegisterInternalCall<&Network_CUSTOM_INTERNAL_CALL_Instantiate>("VemtaEngine.Network::INTERNAL_CALL_Instantiate");
    RegisterInternalCall<&Network_CUSTOM_INTERNAL_CALL_Destroy>("VemtaEngine.Network::INTERNAL_CALL_Destroy");
    RegisterInternalCall<&Network_CUSTOM_DestroyPlayerObjects>("VemtaEngine.Network::DestroyPlayerObjects");
    RegisterInternalCall<&Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs>(
        "VemtaEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs");
    RegisterInternalCall<&Network_Get_Custom_PropIsClient>("VemtaEngine.Network::get_isClient");
    RegisterInternalCall<&Network_Get_Custom_PropIsServer>("VemtaEngine.Network::get_isServer");
    RegisterInternalCall<&Network_Get_Custom_PropPeerType>("VemtaEngine.Network::get_peerType");
    RegisterInternalCall<&Network_CUSTOM_SetLevelPrefix>("VemtaEngine.Network::SetLevelPrefix");
    RegisterInternalCall<&Network_Set_Custom_PropIsMessageQueueRunning>("VemtaEngine.Network::set_isMessageQueueRunning");
    RegisterInternalCall<&Network_CUSTOM_Internal_SetSendingGlobal>("VemtaEngine.Network::Internal_SetSendingGlobal");
    RegisterInternalCall<&Network_CUSTOM_Internal_GetTime>("VemtaEngine.Network::Internal_GetTime");
    RegisterInternalCall<&Network_CUSTOM_TestConnection>("VemtaEngine.Network::TestConnection");
    RegisterInternalCall<&Network_CUSTOM_TestConnectionNAT>("VemtaEngine.Network::TestConnectionNAT");
    RegisterInternalCall<&Network_CUSTOM_HavePublicAddress>("VemtaEngine.Network::HavePublicAddress");

    RegisterInternalCall<&NetworkView_CUSTOM_Internal_RPC>("VemtaEngine.NetworkView::Internal_RPC");
    RegisterInternalCall<&NetworkView_Set_Custom_PropObserved>("VemtaEngine.NetworkView::set_observed");
    RegisterInternalCall<&NetworkView_Set_Custom_PropStateSynchronization>(
        "VemtaEngine.NetworkView::set_stateSynchronization");
    RegisterInternalCall<&NetworkView_CUSTOM_Internal_GetViewID>("VemtaEngine.NetworkView::Internal_GetViewID");
    RegisterInternalCall<&NetworkView_Set_Custom_PropGroup>("VemtaEngine.NetworkView::set_group");

    // The thread-safe form suits the calls that work on the id alone: the default id, its text and
    // the comparison. Internal_IsMine stands between them but asks the network manager, so it is
    // registered in the ordinary way.
    RegisterThreadSafeInternalCall<&NetworkViewID_Get_Custom_PropUnassigned>("VemtaEngine.NetworkViewID::get_unassigned");
    RegisterInternalCall<&NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine>(
        "VemtaEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine");
    RegisterThreadSafeInternalCall<&NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString>(
        "VemtaEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString");
    RegisterThreadSafeInternalCall<&NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare>(
        "VemtaEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare");

    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetPlayerIndex>("VemtaEngine.NetworkPlayer::Internal_GetPlayerIndex");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetIPAddress>("VemtaEngine.NetworkPlayer::Internal_GetIPAddress");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetPort>("VemtaEngine.NetworkPlayer::Internal_GetPort");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetGUID>("VemtaEngine.NetworkPlayer::Internal_GetGUID");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetLocalIP>("VemtaEngine.NetworkPlayer::Internal_GetLocalIP");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetLocalPort>("VemtaEngine.NetworkPlayer::Internal_GetLocalPort");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetLocalGUID>("VemtaEngine.NetworkPlayer::Internal_GetLocalGUID");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetExternalIP>("VemtaEngine.NetworkPlayer::Internal_GetExternalIP");
    RegisterInternalCall<&NetworkPlayer_CUSTOM_Internal_GetExternalPort>(
        "VemtaEngine.NetworkPlayer::Internal_GetExternalPort");

    // These take the script's value by address, because the same call either sends it or
    // overwrites it, depending on the direction of the stream.
    RegisterInternalCall<&BitStream_CUSTOM_Serializec>("VemtaEngine.BitStream::Serializec");
    RegisterInternalCall<&BitStream_CUSTOM_INTERNAL_CALL_Serializeq>("VemtaEngine.BitStream::INTERNAL_CALL_Serializeq");
    RegisterInternalCall<&BitStream_CUSTOM_INTERNAL_CALL_Serializev>("VemtaEngine.BitStream::INTERNAL_CALL_Serializev");
    RegisterInternalCall<&BitStream_Get_Custom_PropIsWriting>("VemtaEngine.BitStream::get_isWriting");

    RegisterInternalCall<&MasterServer_CUSTOM_RequestHostList>("VemtaEngine.MasterServer::RequestHostList");
    RegisterInternalCall<&MasterServer_CUSTOM_PollHostList>("VemtaEngine.MasterServer::PollHostList");
    RegisterInternalCall<&MasterServer_CUSTOM_RegisterHost>("VemtaEngine.MasterServer::RegisterHost");
    RegisterInternalCall<&MasterServer_CUSTOM_UnregisterHost>("VemtaEngine.MasterServer::UnregisterHost");
    RegisterInternalCall<&MasterServer_Set_Custom_PropDedicatedServer>("VemtaEngine.MasterServer::set_dedicatedServer");
}
