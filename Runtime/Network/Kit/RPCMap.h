#pragma once
// RPCMap: remote procedure names by one-byte index. A peer keeps one of its own registered
// callbacks; each connection keeps one of the indexes the remote peer assigned to names.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Network/Kit/SystemAddress.h"

class BitStream;
class RakPeerInterface;

// What a registered callback receives.
struct RPCParameters
{
    const std::uint8_t* input;
    std::uint32_t numberOfBitsOfData;
    SystemAddress sender;
    RakPeerInterface* recipient;
    std::uint64_t remoteTimestamp;  // in the receiver's clock; 0 when the call carried none
    const char* functionName;
    BitStream* replyToSender;
};
typedef void (*RPCFunction)(RPCParameters* parameters);

class RPCMap
{
public:
    enum { kNoIndex = 255 };
    struct Entry
    {
        std::string name;
        RPCFunction function = nullptr;
        bool isPointerToMember = false;
        bool used = false;
    };

    // A registered name keeps its index and first callback; a new one takes the first free index.
    void AddIdentifierWithFunction(const std::string& name, RPCFunction function, bool isPointerToMember);
    // A remote's mapping: the name moves to that index, whatever stood there is replaced.
    void AddIdentifierAtIndex(const std::string& name, std::uint8_t index);
    std::uint8_t GetIndexFromFunctionName(const std::string& name) const;
    const Entry* GetNodeFromIndex(std::uint8_t index) const;
    void RemoveNode(const std::string& name);
    void Clear() { m_Entries.clear(); }

private:
    std::vector<Entry> m_Entries;
};
