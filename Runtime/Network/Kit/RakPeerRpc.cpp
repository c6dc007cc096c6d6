// Remote procedure calls of the kit: registered callbacks, call packets by name or by the index
// the receiver assigned, and the mapping messages that teach a caller those indexes.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/Kit/StringCompressor.h"

#include <cstring>

namespace
{
// Names travel with at most 255 characters; a mapping's name is read back with a limit of 255.
const int kNameLimit = 256;
const int kMappingNameLimit = 255;
}

// A registration without a name or a callback is dropped with no report. The index the map gives
// the name is what HandleRpcPacket later teaches to callers, so the numbering belongs to this peer
// alone.
void RakPeer::RegisterRpc(const char* name, RPCFunction function)
{
    if (name == nullptr || name[0] == 0 || function == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_RpcMap.AddIdentifierWithFunction(name, function, false);
}

void RakPeer::UnregisterRpc(const char* name)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_RpcMap.RemoveNode(name);
}

// The packet is built in the order in which HandleRpcPacket reads it: optional timestamp, call
// identifier, name or index, blocking bit, parameter length in bits, network object bit,
// parameters. A field moved or added here has to change there too.
bool RakPeer::CallRpc(const char* name, const std::uint8_t* parameters, std::uint32_t bitLength,
                      PacketPriority priority, PacketReliability reliability, int orderingChannel,
                      const AddressOrGUID& target, bool broadcast, const std::uint64_t* timestamp,
                      std::uint8_t relayPrefix, const SystemAddress* relayAddress)
{
    if (name == nullptr || std::strlen(name) > static_cast<std::size_t>(kNameLimit))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_Active)
        return false;
    RemoteSystem* remote = FindRemote(target);
    if (remote == nullptr || (remote->mode != kConnected && remote->mode != kHandlingConnectionRequest &&
                              remote->mode != kRequestedConnection))
        return false;

    BitStream stream;
    // The prefix goes ahead of the timestamp and the call identifier. HandleRpcPacket does not
    // parse it, so it must be gone before the data gets there.
    if (relayPrefix != 0)
    {
        stream.Write(relayPrefix);
        if (relayPrefix == 134 && relayAddress != nullptr)
            BitStreamWriteSystemAddress(stream, *relayAddress);
    }
    // The time has to precede the call identifier, because HandleRpcPacket tells from the first
    // byte whether a timestamp follows.
    if (timestamp != nullptr)
    {
        stream.Write(static_cast<std::uint8_t>(ID_TIMESTAMP));
        stream.Write(*timestamp);
    }
    stream.Write(static_cast<std::uint8_t>(ID_RPC));
    // This index was assigned by the remote peer and learned through HandleRpcMapping; it is not
    // an index into this peer's own map. Until a mapping has arrived the call carries the full
    // name, which in turn makes the receiver send one.
    const std::uint8_t index = remote->remoteRpcIndexes.GetIndexFromFunctionName(name);
    if (index == RPCMap::kNoIndex)
    {
        stream.Write1();
        StringCompressor::Instance().EncodeString(name, kNameLimit, &stream);
    }
    else
    {
        stream.Write0();
        stream.WriteCompressed(index);
    }
    stream.Write0();  // not blocking
    stream.WriteCompressed(bitLength);
    stream.Write0();  // no network object
    if (bitLength != 0 && parameters != nullptr)
        stream.WriteBits(parameters, bitLength, false);
    else
        stream.WriteCompressed(static_cast<std::uint32_t>(0));
    if (broadcast)
        return Send(stream, priority, reliability, orderingChannel, target, true) != 0;
    return SendToRemote(*remote, stream, priority, reliability, orderingChannel, Clock().Milliseconds());
}

// Works in stages: read the call header, look the procedure up and copy its entry under the lock,
// read the parameters, then run the callback. Any failure returns a string literal, which the
// caller need not free.
const char* RakPeer::HandleRpcPacket(const std::uint8_t* data, std::uint32_t length, const SystemAddress& sender)
{
    BitStream in(data, length, false);
    std::uint8_t first = 0;
    std::uint64_t timestamp = 0;
    in.Read(&first);
    if (first == ID_TIMESTAMP)
    {
        in.Read(&timestamp);
        // After a timestamp the call identifier is still unread and is skipped here; without one
        // it was already consumed as the first byte.
        in.IgnoreBits(8);
    }
    bool nameEncoded = false;
    if (!in.ReadBit(&nameEncoded))
        return "Internal RPC error. Bitstream not long enough, could not see if RPC name was encoded.";
    std::string name;
    std::uint8_t index = RPCMap::kNoIndex;
    if (nameEncoded)
    {
        if (!StringCompressor::Instance().DecodeString(&name, kNameLimit, &in))
            return "Internal RPC error. Could not decode unique RPC name identifier.";
        // An unknown name does not fail here: it leaves kNoIndex, which is reported during the
        // lookup below, after the remaining header fields have been read.
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        index = m_RpcMap.GetIndexFromFunctionName(name);
    }
    else if (!in.ReadCompressed(&index))
        return "Internal RPC error. Could not read RPC index value from bitstream.";
    bool blocking = false;
    if (!in.ReadBit(&blocking))
        return "Internal RPC error. Bitstream not long enough, could not check blocking command status.";
    std::uint32_t bitLength = 0;
    if (!in.ReadCompressed(&bitLength))
        return "Internal RPC error. Could not get RPC parameter length.";
    bool hasNetworkID = false;
    if (!in.ReadBit(&hasNetworkID))
        return "Internal RPC error. Bitstream not long enough, could not see if network ID was encoded.";
    if (hasNetworkID)
    {
        NetworkID networkID;
        bool hasGuid = false, hasAddress = false;
        bool read = in.ReadBit(&hasGuid) && (!hasGuid || BitStreamReadGUID(in, &networkID.guid)) &&
                    in.ReadBit(&hasAddress) && (!hasAddress || BitStreamReadSystemAddress(in, &networkID.systemAddress)) &&
                    in.Read(&networkID.localSystemAddress);
        if (!read)
            return "Internal RPC error. Could not read encoded network ID.";
    }

    RPCMap::Entry entry;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (index == RPCMap::kNoIndex)
            return "Internal RPC error. Invalid RPC index, function not registered.";
        const RPCMap::Entry* node = m_RpcMap.GetNodeFromIndex(index);
        if (node == nullptr)
            return "Internal RPC error. Unable to retreive RPC node from map.";
        if (node->isPointerToMember && !hasNetworkID)
            return "Internal RPC error. Using pointer to class member without network ID.";
        if (!node->isPointerToMember && hasNetworkID)
            return "Internal RPC error. Network ID used for static RPC function, function incorrectly called.";
        // The entry is copied so that the callback can run after the lock is released, even if the
        // procedure is unregistered in the meantime.
        entry = *node;

        // A call by name is answered with the index, so that the caller can use it next time.
        RemoteSystem* remote = FindRemoteByAddress(sender);
        // The mapping may go unreliably: if it is lost, the caller simply uses the name again and
        // gets another one.
        if (nameEncoded && remote != nullptr && remote->mode == kConnected)
        {
            BitStream mapping;
            mapping.Write(static_cast<std::uint8_t>(ID_RPC_MAPPING));
            StringCompressor::Instance().EncodeString(entry.name, kNameLimit, &mapping);
            mapping.WriteCompressed(index);
            SendToRemote(*remote, mapping, HIGH_PRIORITY, UNRELIABLE, 0, Clock().Milliseconds());
        }
    }

    std::vector<std::uint8_t> parameters;
    if (bitLength == 0)
    {
        std::uint32_t none = 0;
        if (!in.ReadCompressed(&none))
            return "Internal RPC error. Not enough data to read.";
    }
    else
    {
        // The claimed length is checked against what is left before memory is sized from it. A
        // length of 12 bits then takes 2 bytes.
        if (bitLength > in.GetNumberOfUnreadBits())
            return "Internal RPC error. Not enough data to read.";
        parameters.resize((bitLength + 7) / 8);
        in.ReadBits(parameters.data(), bitLength, false);
    }
    if (entry.isPointerToMember)
        return nullptr;  // no objects are registered for member calls: the call has no receiver

    BitStream reply;
    // The callback only borrows the parameters, the name and the reply stream; all of them end
    // with this method, so it must not keep the pointers.
    RPCParameters call{parameters.data(), bitLength, sender, this, timestamp, entry.name.c_str(), &reply};
    entry.function(&call);
    if (blocking)
    {
        // The lock was not held by this method during the callback, so the connection is looked up
        // afresh; it may have closed since.
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        RemoteSystem* remote = FindRemoteByAddress(sender);
        if (remote != nullptr && remote->mode == kConnected)
        {
            BitStream answer;
            answer.Write(static_cast<std::uint8_t>(ID_RPC_REPLY));
            answer.WriteBits(reply.GetData(), reply.GetNumberOfBitsUsed(), false);
            SendToRemote(*remote, answer, HIGH_PRIORITY, RELIABLE, 0, Clock().Milliseconds());
        }
    }
    return nullptr;
}

// Completes the exchange begun by a call by name: once the index is stored for this remote,
// CallRpc sends it in place of the name. A mapping that is unreadable or has an empty name is
// reported and changes nothing.
void RakPeer::HandleRpcMapping(RemoteSystem& remote, const std::vector<std::uint8_t>& data, std::size_t bits)
{
    BitStream in(data.data(), data.size(), false);
    in.IgnoreBits(8);
    std::string name;
    std::uint8_t index = 0;
    if (!StringCompressor::Instance().DecodeString(&name, kMappingNameLimit, &in) || !in.ReadCompressed(&index) ||
        name.empty())
    {
        ReportMalformed("procedure mapping that cannot be read", remote.address);
        return;
    }
    remote.remoteRpcIndexes.AddIdentifierAtIndex(name, index);
}
