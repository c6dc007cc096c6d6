/*
 * Stands in for the game services by writing calls down as lines of text instead of doing any
 * networking, picking or audio. Sessions and the services object append to one shared list, so its
 * order shows how calls on different sessions and services interleaved. Delegates, receivers and
 * clients are stored but not called from here. Failures are scripted through fields set
 * beforehand, and a failing call is still recorded. Sessions hold a reference to the services
 * object, which must therefore outlive them.
 */
#include "Platform/GameKit/RecordingGameKit.h"

#include <algorithm>
#include <cstdio>

namespace GameKit
{
namespace
{
// The comma depends on the text so far being non-empty: "1" and "2" give "1,2", an empty list
// gives "", and a leading empty ID leaves no comma behind.
std::string Joined(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ",") + id;
    return text;
}

// One fixed decimal keeps recorded lines predictable, so 30 becomes "30.0" and 2.46 becomes "2.5".
// Output longer than 31 characters is cut to fit the buffer.
std::string Decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}
}  // namespace

RecordingSession::RecordingSession(RecordingServices& services, int mode, std::string peerId)
    : m_Services(services), m_Mode(mode), m_PeerId(std::move(peerId))
{
    m_Services.sessions.push_back(this);
}

// The list holds plain pointers, so the session must take itself out here or a dangling entry
// would remain.
RecordingSession::~RecordingSession()
{
    m_Services.calls.push_back("~Session " + m_PeerId);
    auto& sessions = m_Services.sessions;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

void RecordingSession::SetAvailable(bool available)
{
    m_Available = available;
    m_Services.calls.push_back(std::string("SetAvailable ") + (available ? "1" : "0"));
}

void RecordingSession::SetDelegate(SessionDelegate* delegate)
{
    m_Delegate = delegate;
    m_Services.calls.push_back(delegate != nullptr ? "SetDelegate" : "SetDelegate none");
}

void RecordingSession::SetDataReceiveHandler(SessionDataReceiver* receiver)
{
    m_Receiver = receiver;
    m_Services.calls.push_back(receiver != nullptr ? "SetDataReceiveHandler" : "SetDataReceiveHandler none");
}

void RecordingSession::ConnectToPeer(const std::string& peerId, double timeoutSeconds)
{
    m_Services.calls.push_back("ConnectToPeer " + peerId + " " + Decimal(timeoutSeconds));
}

// The result follows acceptFails alone; a null error loses only the text, not the failure.
bool RecordingSession::AcceptConnectionFromPeer(const std::string& peerId, std::string* error)
{
    m_Services.calls.push_back("AcceptConnectionFromPeer " + peerId);
    if (acceptFails && error != nullptr)
        *error = "accept refused";
    return !acceptFails;
}

void RecordingSession::DenyConnectionFromPeer(const std::string& peerId)
{
    m_Services.calls.push_back("DenyConnectionFromPeer " + peerId);
}

void RecordingSession::DisconnectFromAllPeers()
{
    m_Services.calls.push_back("DisconnectFromAllPeers");
}

// Records the byte count, not the content: three bytes to peers "1" and "2" give "SendData 3 to
// 1,2 reliably". An empty sendError means success.
bool RecordingSession::SendData(const std::vector<std::uint8_t>& data, const std::vector<std::string>& peerIds,
                                bool reliably, std::string* error)
{
    m_Services.calls.push_back("SendData " + std::to_string(data.size()) + " to " + Joined(peerIds) +
                               (reliably ? " reliably" : " unreliably"));
    if (!sendError.empty() && error != nullptr)
        *error = sendError;
    return sendError.empty();
}

// The caller owns the session, while the services object only lists it. The counter rises after
// use, so if it stands at 7 this session gets "7" and the next "8".
std::unique_ptr<Session> RecordingServices::CreateSession(const std::string&, const std::string&, int mode)
{
    calls.push_back("CreateSession " + std::to_string(mode));
    return std::unique_ptr<Session>(new RecordingSession(*this, mode, std::to_string(nextPeerId++)));
}

void RecordingServices::Show(int connectionTypesMask, PeerPickerDelegate* delegate)
{
    pickerDelegate = delegate;
    calls.push_back("ShowPicker " + std::to_string(connectionTypesMask));
}

void RecordingServices::Dismiss()
{
    pickerDelegate = nullptr;
    calls.push_back("DismissPicker");
}

void RecordingServices::SetClient(VoiceChatClient* client)
{
    voiceClient = client;
    calls.push_back(client != nullptr ? "SetVoiceClient" : "SetVoiceClient none");
}

bool RecordingServices::StartVoiceChat(const std::string& participantId, std::string*)
{
    calls.push_back("StartVoiceChat " + participantId);
    return true;
}

void RecordingServices::StopVoiceChat(const std::string& participantId)
{
    calls.push_back("StopVoiceChat " + participantId);
}

void RecordingServices::ReceivedData(const std::vector<std::uint8_t>& data, const std::string& participantId)
{
    calls.push_back("VoiceData " + std::to_string(data.size()) + " from " + participantId);
}

void RecordingServices::SetInputMeteringEnabled(bool enabled)
{
    calls.push_back(std::string("InputMetering ") + (enabled ? "1" : "0"));
}

void RecordingServices::SetOutputMeteringEnabled(bool enabled)
{
    calls.push_back(std::string("OutputMetering ") + (enabled ? "1" : "0"));
}

// The full value is kept, but the recorded line is rounded: 0.26 is logged as 0.3.
void RecordingServices::SetRemoteParticipantVolume(float volume)
{
    m_Volume = volume;
    calls.push_back("RemoteVolume " + Decimal(volume));
}

// A non-empty categoryError makes the call fail, even when the caller passes no error string.
bool RecordingServices::SetCategory(const std::string& category, std::string* error)
{
    calls.push_back("AudioCategory " + category);
    if (!categoryError.empty() && error != nullptr)
        *error = categoryError;
    return categoryError.empty();
}

bool RecordingServices::SetActive(bool active, std::string*)
{
    calls.push_back(std::string("AudioActive ") + (active ? "1" : "0"));
    return true;
}
}  // namespace GameKit
