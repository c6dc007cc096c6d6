/*
 * Carries script calls to the platform's session, picker and voice services, and carries their
 * callbacks back as messages queued for script objects. The state turns on m_Session:
 * invalidateSession ends one, AdoptSession installs the next, and a session callback about another
 * session is ignored. Wanted connections are put in a list that the next Pump works through.
 * Outgoing bytes pass through sendData, which frames them; incoming bytes pass the checks in
 * ReceiveData, one after another, before anything is queued or handed to voice chat.
 */
#include "Scripts/plugins/peer_to_peer/Native/GameKitManager.h"

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Receiver of the manager's own events, which go through Queue. A script packet from a peer names
// its own receiver and goes to m_Queue directly.
const char* const kManagerObject = "GameKitManager";
// Lets PumpSharedManager find out whether the manager exists without calling sharedManager(),
// which would create it.
bool gSharedManagerMade = false;

// The line goes in as an argument and not as the format, because it can hold error texts from the
// platform, and a percent sign in one must not be read as a conversion.
void Log(const std::string& line)
{
    PrintConsole("%s\n", line.c_str());
}

// Removing the first match is enough, since ids enter both peer lists through AddOnce and so occur
// at most once. An id that is not in the list changes nothing.
void RemoveOne(std::vector<std::string>& list, const std::string& id)
{
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
        list.erase(it);
}

// A state reported twice must not list the peer twice, or sendDataToAllPeers would name it twice
// as a receiver. The order of arrival is kept.
void AddOnce(std::vector<std::string>& list, const std::string& id)
{
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

std::string StateLine(const char* state, const GameKit::Session& session)
{
    return std::string("############# didChangeState: ") + state +
           ", sessionMode: " + std::to_string(session.GetSessionMode()) +
           ", isAvailable: " + (session.IsAvailable() ? "1" : "0");
}
}  // namespace

// Keeps a reference to the services and uses it up to the destructor, so they must outlive the
// manager.
GameKitManager::GameKitManager(GameKit::Services& services, MessageQueue queue)
    : m_Services(services), m_Queue(std::move(queue)), m_Dropped("peer-to-peer packet")
{
}

GameKitManager::~GameKitManager()
{
    if (m_PickerIsShowing)
        m_Services.Picker().Dismiss();
    // The session is a member and is destroyed after this body has run. Its pointers back to this
    // object are cleared first, so that its teardown cannot call into a manager that is already
    // half gone.
    if (m_Session != nullptr)
    {
        m_Session->SetDelegate(nullptr);
        m_Session->SetDataReceiveHandler(nullptr);
    }
}

GameKitManager& GameKitManager::sharedManager()
{
    // Made on first use and never destroyed: platform callbacks may come until the process ends.
    static GameKitManager* manager = new GameKitManager(GameKit::GetServices(), &QueueObjectMessage);
    gSharedManagerMade = true;
    return *manager;
}

void GameKitManager::PumpSharedManager()
{
    if (gSharedManagerMade)
        sharedManager().Pump();
}

void GameKitManager::Pump()
{
    std::vector<std::string> due;
    // Swapping empties the member before the loop, so an id scheduled while the loop runs waits
    // for the next Pump and cannot disturb the iteration.
    due.swap(m_ScheduledConnections);
    for (const std::string& peerId : due)
        connectToPeerAfterDelay(peerId);
    // Runs after the connections: a peer reported available in here is scheduled by
    // PeerDidChangeState and gets its ConnectToPeer at the start of the next Pump, not in this
    // one.
    m_Services.Pump();
}

void GameKitManager::Queue(const char* message, const std::string& parameter)
{
    m_Queue(kManagerObject, message, parameter.c_str());
}

// Keep the reason a fixed text, since drops are counted by it; whatever varies belongs in the
// detail. The peer id is cut to 32 bytes to bound the length of the log line.
void GameKitManager::Drop(const std::string& reason, const std::string& peerId, const std::string& detail)
{
    m_Dropped.Report(reason, "peer " + peerId.substr(0, 32), SteadyKitClock::Instance().Milliseconds(), detail);
}

void GameKitManager::showPeerPickerIncludeOnline(bool includeOnline)
{
    // A second call while the picker is up does nothing, even when it asks for other connection
    // types.
    if (m_PickerIsShowing)
        return;
    m_Services.Picker().Show(includeOnline ? GameKit::kConnectionTypeOnline | GameKit::kConnectionTypeNearby
                                           : GameKit::kConnectionTypeNearby,
                             this);
    m_PickerIsShowing = true;
    m_ConnectionState = kStateIdle;
    if (m_VoiceChatEnabled)
        setAudioCategory(GameKit::kAudioCategoryPlayAndRecord);
}

void GameKitManager::initializeSessionForOnlineOnly()
{
    // A session left alive beside the new one would go on calling back: end it first.
    invalidateSession();
    // The stored mode is read here, so setSessionMode affects the next session and leaves a
    // running one as it is.
    std::unique_ptr<GameKit::Session> session = m_Services.CreateSession("", "", m_SessionMode);
    session->SetAvailable(true);
    AdoptSession(std::move(session));
}

// Expects a session that is not null, and the old one already ended by invalidateSession. The
// assignment alone would destroy an old session without telling the scripts that its peers are
// gone.
void GameKitManager::AdoptSession(std::unique_ptr<GameKit::Session> session)
{
    m_Session = std::move(session);
    m_Session->SetDelegate(this);
    m_Session->SetDataReceiveHandler(this);
}

// Schedules only: the connection state stays as it is until Pump takes up the id.
void GameKitManager::connectToPeer(const std::string& peerId)
{
    m_ScheduledConnections.push_back(peerId);
}

// The delay has already passed when this runs: Pump calls it for the ids that connectToPeer
// stored.
void GameKitManager::connectToPeerAfterDelay(const std::string& peerId)
{
    // The session may have ended between the scheduling and this turn; the request is then dropped
    // without a message.
    if (m_Session == nullptr)
        return;
    m_Session->ConnectToPeer(peerId, 10.0);
    m_ConnectionState = kStateConnecting;
}

void GameKitManager::acceptConnectionFromPeer(const std::string& peerId)
{
    if (m_Session == nullptr)
        return;
    // Set before the call: if the session reported the peer connected from within it, setting the
    // state afterwards would overwrite kStateConnected.
    m_ConnectionState = kStateConnecting;
    std::string error;
    if (!m_Session->AcceptConnectionFromPeer(peerId, &error))
        Log("############# error in didReceiveConnectionRequestFromPeer: " + error);
}

// Ends the session, tells the scripts about each connected peer and goes idle. Without a session
// it returns at once and queues nothing, so callers may use it just to make room for a new
// session.
void GameKitManager::invalidateSession()
{
    if (m_Session == nullptr)
        return;
    // Moved out first, so that m_Session is null during the teardown. Callbacks that the
    // disconnect sets off then fail the session comparison, and no peer is reported as
    // disconnected twice.
    std::unique_ptr<GameKit::Session> session(std::move(m_Session));
    session->DisconnectFromAllPeers();
    session->SetAvailable(false);
    session->SetDataReceiveHandler(nullptr);
    session->SetDelegate(nullptr);
    session.reset();
    // The loop runs over a copy, because it calls out to the voice service and the message queue,
    // and a change to the member during those calls must not break the iteration.
    const std::vector<std::string> peers(m_ConnectedPeers);
    for (const std::string& peerId : peers)
    {
        if (m_VoiceChatEnabled)
        {
            // The client is cleared before the stop, unlike in setVoiceChatEnabled: the session is
            // already gone, so anything the service wanted to send through this object would fail
            // in sendData.
            m_Services.VoiceChat().SetClient(nullptr);
            m_Services.VoiceChat().StopVoiceChat(peerId);
        }
        Queue("peerDidDisconnect", peerId);
    }
    m_ConnectedPeers.clear();
    if (m_VoiceChatEnabled)
        setAudioCategory(GameKit::kAudioCategorySoloAmbient);
    // With the session gone nothing is connected any more.
    m_ConnectionState = kStateIdle;
}

std::string GameKitManager::sendData(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& peerIds,
                                     std::uint32_t type, bool reliably)
{
    if (m_Session == nullptr)
        return "There is no session to send with.";
    // The framing adds 4 bytes for the type, so a payload of 1 byte leaves as 5.
    const std::vector<std::uint8_t> packet = FrameGameKitPacket(type, payload.data(), payload.size());
    std::string error;
    // The platform may fail without giving a text. An empty result means success to the callers,
    // so a fixed text takes its place.
    if (!m_Session->SendData(packet, peerIds, reliably, &error))
        return error.empty() ? "The data could not be sent." : error;
    return "";
}

std::string GameKitManager::sendDataToPeers(const std::vector<std::uint8_t>& payload,
                                            const std::vector<std::string>& peerIds, bool reliably)
{
    return sendData(payload, peerIds, kGameKitScriptPacket, reliably);
}

// With no peer connected the empty list still goes to the session, whose answer is returned.
std::string GameKitManager::sendDataToAllPeers(const std::vector<std::uint8_t>& payload, bool reliably)
{
    return sendData(payload, m_ConnectedPeers, kGameKitScriptPacket, reliably);
}

// Without a session the result is 0, which is also the value of the server mode; use session() to
// tell the two apart.
int GameKitManager::currentSessionMode() const
{
    return m_Session != nullptr ? m_Session->GetSessionMode() : 0;
}

std::string GameKitManager::displayNameForPeer(const std::string& peerId) const
{
    return m_Session != nullptr ? m_Session->DisplayNameForPeer(peerId) : "";
}

std::string GameKitManager::getPeerId() const
{
    return m_Session != nullptr ? m_Session->GetPeerId() : "";
}

bool GameKitManager::isPeerMe(const std::string& peerId) const
{
    // The session test matters for an empty id: getPeerId() answers with empty text when there is
    // no session, and a plain comparison with it would call that id our own.
    return m_Session != nullptr && peerId == m_Session->GetPeerId();
}

// Switching on only sets the flag: peers already connected get no chat, and PeerDidChangeState
// starts one for each peer that connects later. Switching off restores the audio category and
// stops the chat with all connected peers.
void GameKitManager::setVoiceChatEnabled(bool enabled)
{
    if (enabled == m_VoiceChatEnabled)
        return;
    if (!enabled)
    {
        setAudioCategory(GameKit::kAudioCategorySoloAmbient);
        if (!m_ConnectedPeers.empty())
        {
            // Stopped while the client is still set, so that the peers hear of it too.
            const std::vector<std::string> peers(m_ConnectedPeers);
            for (const std::string& peerId : peers)
                m_Services.VoiceChat().StopVoiceChat(peerId);
            m_Services.VoiceChat().SetClient(nullptr);
        }
    }
    // Changed last, so that voice data arriving during the stops above is still passed to the
    // service and not dropped by ReceiveData.
    m_VoiceChatEnabled = enabled;
}

void GameKitManager::enableInputMetering(bool)
{
    if (m_VoiceChatEnabled)
        m_Services.VoiceChat().SetInputMeteringEnabled(true);
}

void GameKitManager::enableOutputMetering(bool)
{
    if (m_VoiceChatEnabled)
        m_Services.VoiceChat().SetOutputMeteringEnabled(true);
}

float GameKitManager::getInputMeterLevel() const
{
    return m_VoiceChatEnabled ? m_Services.VoiceChat().InputMeterLevel() : 0.0f;
}

float GameKitManager::getOutputMeterLevel() const
{
    return m_VoiceChatEnabled ? m_Services.VoiceChat().OutputMeterLevel() : 0.0f;
}

void GameKitManager::setRemoteParticipantVolume(float volume)
{
    // NaN and the infinities stop here with an error in the log; a finite value is passed on as
    // given, whether voice chat is on or off.
    if (!std::isfinite(volume))
    {
        ErrorString("GameKit: the remote participant volume must be a finite number; it stays unchanged.");
        return;
    }
    m_Services.VoiceChat().SetRemoteParticipantVolume(volume);
}

float GameKitManager::getRemoteParticipantVolume() const
{
    return m_Services.VoiceChat().RemoteParticipantVolume();
}

void GameKitManager::setAudioCategory(const std::string& category)
{
    std::string error;
    // When setting the category fails, the activation is skipped, so one failure gives one log
    // line. The callers are not told and carry on.
    if (!m_Services.Audio().SetCategory(category, &error) || !m_Services.Audio().SetActive(true, &error))
        Log("############# GameKit: error setting up audio session: " + error);
}

// ---- Picker -------------------------------------------------------------------------------------

void GameKitManager::DismissPicker()
{
    m_Services.Picker().Dismiss();
    // Until this is cleared, showPeerPickerIncludeOnline does nothing.
    m_PickerIsShowing = false;
}

void GameKitManager::PickerDidSelectConnectionType(int type)
{
    // With any other type the picker stays up and goes on by itself; its result arrives through
    // PickerDidConnectPeer or PickerDidCancel.
    if (type != GameKit::kConnectionTypeOnline)
        return;
    DismissPicker();
    initializeSessionForOnlineOnly();
}

void GameKitManager::PickerDidConnectPeer(const std::string& peerId, std::unique_ptr<GameKit::Session> session)
{
    // The old session ends first, so the scripts hear of its lost peers before they hear of the
    // new one.
    invalidateSession();
    // Taken before the move, which leaves the pointer null. The session itself lives on in
    // m_Session, so the reference stays good for the call at the end.
    GameKit::Session& adopted = *session;
    AdoptSession(std::move(session));
    DismissPicker();
    // The picker saw the peer connect before this object was the session's delegate: without this
    // the peer would be missing from the connected peers and nothing could be sent to it.
    PeerDidChangeState(adopted, peerId, GameKit::kPeerConnected);
}

void GameKitManager::PickerDidCancel()
{
    DismissPicker();
    if (m_Session != nullptr)
        invalidateSession();
    // Undoes the category set when the picker was shown, also when there was no session and
    // invalidateSession did not run.
    if (m_VoiceChatEnabled)
        setAudioCategory(GameKit::kAudioCategorySoloAmbient);
    // Queued last, after the disconnect messages of a session that ended here.
    Queue("peerPickerDidCancel", "");
}

// ---- Session ------------------------------------------------------------------------------------

void GameKitManager::PeerDidChangeState(GameKit::Session& session, const std::string& peerId,
                                        GameKit::PeerState state)
{
    // Callbacks can still come from a session that was replaced or ended. They must not touch the
    // peer lists of the current one; with no session at all, every one of them is ignored.
    if (&session != m_Session.get())
        return;
    switch (state)
    {
    case GameKit::kPeerAvailable:
        Log(StateLine("Available", session));
        AddOnce(m_AvailablePeers, peerId);
        if (m_AutoConnectPeers)
            connectToPeer(peerId);
        // The text is the method name that the script object receives, so its odd spelling must
        // stay as the scripts have it.
        Queue("peerDidBecameAvailable", peerId);
        return;
    case GameKit::kPeerUnavailable:
        RemoveOne(m_AvailablePeers, peerId);
        Queue("peerDidBecameUnavailable", peerId);
        return;
    case GameKit::kPeerConnected:
    {
        Log(StateLine("Connected", session));
        AddOnce(m_ConnectedPeers, peerId);
        RemoveOne(m_AvailablePeers, peerId);
        m_ConnectionState = kStateConnected;
        Queue("didConnectToPeer", peerId);
        if (m_VoiceChatEnabled)
        {
            // Set for each peer that connects, since enabling voice chat does not set the client.
            // It has to come before the start, so that the service has somewhere to send its data.
            m_Services.VoiceChat().SetClient(this);
            std::string error;
            // A failed start is only logged: the peer stays connected and can still exchange
            // script messages.
            if (!m_Services.VoiceChat().StartVoiceChat(peerId, &error))
                Log("############# GameKitVoice: error starting voice chat: " + error);
        }
        return;
    }
    case GameKit::kPeerDisconnected:
        RemoveOne(m_ConnectedPeers, peerId);
        // Stops the chat with this peer alone; the client stays set for the others.
        if (m_VoiceChatEnabled)
            m_Services.VoiceChat().StopVoiceChat(peerId);
        Queue("peerDidDisconnect", peerId);
        return;
    default: return;
    }
}

void GameKitManager::DidReceiveConnectionRequest(GameKit::Session& session, const std::string& peerId)
{
    if (&session != m_Session.get())
        return;
    Log("############# didReceiveConnectionRequestFromPeer:");
    // The request is accepted before the message is queued, so with automatic connection on, the
    // scripts hear of it after the answer was given.
    if (m_AutoConnectPeers)
        acceptConnectionFromPeer(peerId);
    Queue("didReceiveConnectionRequestFromPeer", peerId);
}

void GameKitManager::ConnectionWithPeerFailed(GameKit::Session& session, const std::string& peerId,
                                              const std::string& error)
{
    if (&session != m_Session.get())
        return;
    Log("############# connectionWithPeerFailed:" + error);
    if (m_ConnectionState != kStateIdle)
    {
        RemoveOne(m_ConnectedPeers, peerId);
        // With 11, 22 and 33 connected, failures of 22 and then 11 leave the state alone; the
        // failure of 33 empties the list and the state goes idle.
        if (m_ConnectedPeers.empty())
            m_ConnectionState = kStateIdle;
    }
    Queue("acceptConnectionWithPeerDidFail", peerId);
}

void GameKitManager::DidFailWithError(GameKit::Session& session, const std::string& error)
{
    if (&session != m_Session.get())
        return;
    // Logged first, because the next call destroys the session that reported the error; the
    // reference must not be used after it.
    Log("############# session:didFailWithError: " + error);
    invalidateSession();
}

void GameKitManager::ReceiveData(const std::uint8_t* data, std::size_t length, const std::string& peerId,
                                 GameKit::Session& session)
{
    if (&session != m_Session.get())
        return;
    // The sender is checked before a single byte is read, so a stranger's data is dropped whatever
    // it contains.
    if (std::find(m_ConnectedPeers.begin(), m_ConnectedPeers.end(), peerId) == m_ConnectedPeers.end())
    {
        Drop("data from a peer that is not connected", peerId);
        return;
    }
    std::uint32_t type = 0;
    // Success also guarantees at least 4 bytes, on which the data + 4 and length - 4 below rely.
    if (!ReadGameKitPacketType(data, length, &type))
    {
        Drop("packet shorter than 4 bytes", peerId);
        return;
    }
    if (type == kGameKitVoicePacket)
    {
        if (!m_VoiceChatEnabled)
        {
            Drop("voice data while voice chat is off", peerId);
            return;
        }
        // A packet of exactly 4 bytes gives an empty payload, which is still passed on.
        m_Services.VoiceChat().ReceivedData(std::vector<std::uint8_t>(data + 4, data + length), peerId);
        return;
    }
    GameKitPacket packet;
    // Reached for every type but 0, so a packet of type 2 is read as a script message just like
    // type 1.
    const std::string fault = GameKitPacket::gameKitPacketFromData(data + 4, length - 4, &packet);
    if (!fault.empty())
    {
        Drop(fault, peerId, std::to_string(length) + " bytes");
        return;
    }
    // Peers choose the receiver by name. Without this check a packet naming GameKitManager and
    // didConnectToPeer would look to the scripts like one of the manager's own events.
    if (!m_AllowList.Allows(packet.gameObject, packet.methodName))
    {
        Drop("message to a receiver peers may not call", peerId,
             packet.gameObject.substr(0, 64) + "." + packet.methodName.substr(0, 64));
        return;
    }
    // Passing plain C strings loses nothing here, because the packet check refuses text with a NUL
    // inside.
    m_Queue(packet.gameObject.c_str(), packet.methodName.c_str(), packet.parameter.c_str());
}

// ---- Voice --------------------------------------------------------------------------------------

void GameKitManager::VoiceChatSendData(const std::vector<std::uint8_t>& data, const std::string& participantId)
{
    // The participant id serves as the peer id. The service takes no result from this call, so a
    // failure can only be logged.
    const std::string error = sendData(data, {participantId}, kGameKitVoicePacket, true);
    if (!error.empty())
        Log("############# GameKitVoice: error sending packet: " + error);
}

void GameKitManager::VoiceChatDidStart(const std::string& participantId)
{
    Queue("voiceChatServiceDidStart", participantId);
}

void GameKitManager::VoiceChatDidStop(const std::string& participantId)
{
    Queue("voiceChatServiceDidStop", participantId);
}
