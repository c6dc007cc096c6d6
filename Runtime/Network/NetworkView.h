#pragma once
// NetworkView: puts one game object on the network. It carries the object's view ID, names the
// component whose state it synchronises, and keeps per player slot whether that player is in
// scope and has had the initial state. The owner sends the observed state at the manager's send
// rate (initial states, then delta-encoded updates); receivers apply it. Script remote procedure
// calls go out and come in through the view.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/Kit/SystemAddress.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkScriptBridge.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/IntrusiveList.h"

class BitStream;
struct RPCParameters;

class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour, 148)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum StateSynchronization { kSyncOff = 0, kReliableDeltaCompressed = 1, kUnreliable = 2 };

    explicit NetworkView(BaseAllocator* allocator);
    ~NetworkView() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;

    void SetGroup(int group);
    int GetGroup() const { return m_Group; }
    NetworkViewID GetViewID() const { return m_ViewID; }
    // Assigns the ID and the owner's address.
    void SetViewID(const NetworkViewID& id);
    // Takes effect when the view next joins the manager's lists.
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetObserved(Component* component) { m_Observed = component; }
    Component* GetObserved() const;
    SystemAddress GetOwnerAddress() const { return m_OwnerAddress; }
    // A client's view of another player's object has no known owner address.
    bool IsOwnerKnown() const { return m_OwnerAddress.binaryAddress != 0; }

    // Per player slot: in scope (a slot beyond the array is switched on when asked) and whether the
    // initial state went out.
    bool GetScope(int slot);
    void SetScope(int slot, bool inScope);
    bool GetInitialStateSent(int slot) const;
    void SetInitialStateSent(int slot, bool sent);
    // The session ended: no initial state sent to anyone, no owner known.
    void ResetPeerState();

    // Sends initial states and updates to the players the target selects.
    void SendState(const SystemAddress& target, bool broadcast);
    void SendStateToAll();
    // Writes one state message; answers whether anything changed.
    bool PackState(BitStream& stream, std::vector<std::uint8_t>* fresh, const std::uint8_t* previous,
                   std::size_t previousLength, int messageID);
    // Reads one state message positioned after the view ID.
    void ReceiveState(BitStream& stream, const NetworkMessageInfo& info, int messageID);

    // Script calls: sends the call (and runs it here for target "everybody").
    void RPC(const char* name, int mode, const std::vector<ScriptValue>& arguments);
    // The kit's callback for every script procedure name.
    static void ReceiveRPC(RPCParameters* parameters);
    // Makes the name known to the network manager's peer (now and for managers made later).
    static void RegisterRPCName(const char* name);
    static const std::vector<std::string>& GetRegisteredRPCNames();

    // Class init: the script loader's hook that registers procedure names.
    static void InitializeClass();
    static void CleanupClass();

    ListNode<NetworkView>& GetManagerNode() { return m_ManagerNode; }
    ListNode<NetworkView>& GetAwakeNode() { return m_AwakeNode; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void LogRefusedSend(const char* text, int slot);

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    SystemAddress m_OwnerAddress;
    int m_Group;
    int m_StateSynchronization;
    std::vector<std::uint8_t> m_LastSentState;
    std::vector<std::uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    ListNode<NetworkView> m_ManagerNode;
    ListNode<NetworkView> m_AwakeNode;
    bool m_InitialStateReceived;
};

DECLARE_REGISTER_CLASS(NetworkView);
