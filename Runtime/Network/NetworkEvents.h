#pragma once
// NetworkEventSink: where the network manager's script events go. The engine's sink sends each
// to every active game object; tests record them.

#include <string>

class MessageIdentifier;

class NetworkEventSink
{
public:
    virtual ~NetworkEventSink() = default;
    // argument is meaningful only when hasArgument is true.
    virtual void SendEvent(const MessageIdentifier& message, int argument, bool hasArgument) = 0;
};

// Sends to every active game object (the argument tagged as an integer).
class GameObjectNetworkEvents : public NetworkEventSink
{
public:
    void SendEvent(const MessageIdentifier& message, int argument, bool hasArgument) override;
    static GameObjectNetworkEvents& Instance();
};
