#pragma once
// ReliabilityLayer: one per connection. Packs queued messages into numbered datagrams, resends
// reliable ones until acknowledged, splits messages too large for one datagram, and on receipt
// acknowledges, filters duplicates, reassembles, sequences and orders. Driven by one thread at a
// time; it never touches a socket (datagrams go out through the send function it is given).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Network/Kit/DatagramRangeList.h"
#include "Runtime/Network/Kit/PacketPriority.h"

class BitStream;

// Why a received datagram was dropped (at the point of failure; earlier messages stand).
enum class DatagramFault
{
    kNone,
    kTooShort,             // "length <= 2 || buffer == 0"
    kNotValid,             // "dhf.isValid==false"
    kAcksUnreadable,       // "incomingAcks.Deserialize failed"
    kAcksBackwards,        // "incomingAcks minIndex > maxIndex"
    kNaksUnreadable,       // "incomingNAKs.Deserialize failed"
    kNaksBackwards,        // "incomingNAKs minIndex>maxIndex"
    kDatagramNumberJump,   // "congestionManager.OnGotPacket failed"
    kMessageUnreadable,    // "CreateInternalPacketFromBitStream failed"
    kHoleTooLarge,         // "holeCount > 1000000"
    kBadChannel,           // "internalPacket->orderingChannel >= NUMBER_OF_ORDERED_STREAMS"
    kBadSplit,             // split part disagrees with its message (count, index, length)
    kOverBudget,           // held or pending split data past the connection's budget
    kCount
};
const char* DatagramFaultText(DatagramFault fault);
// True for faults after which the connection cannot go on (its peer is disconnected).
inline bool IsFatalDatagramFault(DatagramFault fault)
{
    return fault == DatagramFault::kOverBudget;
}

// The held data of every connection of one peer, against one budget, so that many connections
// cannot together hold what one may not.
struct HeldDataPool
{
    std::size_t used = 0;
    std::size_t budget = 64u << 20;
};

class ReliabilityLayer
{
public:
    struct Settings
    {
        int mtu = 576;                           // counts 28 bytes of IP and UDP header
        std::uint32_t counterStart = 0;          // every 24-bit counter starts here (tests start near the wrap)
        std::uint64_t timeoutMicroseconds = 10000000;
        std::uint64_t unreliableTimeoutMicroseconds = 1000000;
        // Out-of-order and partly reassembled data this connection may hold.
        std::size_t heldBytesBudget = 8u << 20;
        int maxPendingSplits = 64;
        // How long acknowledgements may wait to go out together (one datagram acknowledging many
        // saves the sender a wake-up and a read for each); a finished split message sends them at
        // the next update all the same.
        std::uint64_t acknowledgementDelayMicroseconds = 0;
        HeldDataPool* pool = nullptr;  // shared with the peer's other connections (outlives this layer)
    };
    struct Message
    {
        std::vector<std::uint8_t> data;
        std::size_t bits;
    };
    typedef std::function<void(const std::uint8_t* data, std::size_t length)> SendFunction;

    enum { kNumberOfOrderedStreams = 32, kResendWindow = 512, kMaxDataBits = 65535 };
    static const std::uint32_t kMaxSplitMessageBytes = 4u << 20;
    static const std::uint32_t kMaxSplitCount = 16384;
    // What holding one message or split part costs besides its bytes (its node, record and buffer).
    static const std::size_t kHeldEntryCost = 128;

    ReliabilityLayer(const Settings& settings, std::uint64_t nowMicroseconds);
    ~ReliabilityLayer();
    ReliabilityLayer(const ReliabilityLayer&) = delete;
    ReliabilityLayer& operator=(const ReliabilityLayer&) = delete;

    // Queues a message; false for a message of 0 bits.
    bool Send(const std::uint8_t* data, std::size_t bits, PacketPriority priority, PacketReliability reliability,
              int orderingChannel, std::uint64_t nowMicroseconds);
    // Sends due acknowledgements, negative acknowledgements, resends and queued messages.
    void Update(std::uint64_t nowMicroseconds, const SendFunction& send);
    // Handles one received datagram; delivered messages are appended to out. Returns the fault
    // that ended its processing, kNone when it was read to the end.
    DatagramFault HandleDatagram(const std::uint8_t* data, std::size_t length, std::uint64_t nowMicroseconds,
                                 std::vector<Message>& out);

    // Reliable data awaits acknowledgement and nothing has arrived for longer than the time-out.
    bool IsDeadConnection(std::uint64_t nowMicroseconds) const;
    bool HasUnacknowledgedReliable() const { return m_UnacknowledgedCount != 0; }
    // Anything queued or awaiting acknowledgement.
    bool HasOutgoingData() const;
    bool HasAcknowledgementsToSend() const { return !m_AcksToSend.IsEmpty(); }
    // When the acknowledgements waiting are due to go out (microseconds); none waiting: never.
    std::uint64_t NextAcknowledgementTime() const;
    int GetMtu() const { return m_Settings.mtu; }
    std::uint64_t GetLastReceiveTime() const { return m_LastReceiveTime; }
    // Round-trip estimate in microseconds (0 before the first sample).
    std::uint64_t GetRoundTripEstimate() const { return m_HaveRoundTrip ? m_SmoothedRoundTrip : 0; }

    struct Statistics
    {
        std::uint64_t datagramsSent = 0, datagramsReceived = 0, messagesSent = 0, messagesResent = 0,
                      messagesDelivered = 0, duplicatesDropped = 0, acksSent = 0, naksSent = 0;
    };
    const Statistics& GetStatistics() const { return m_Statistics; }

private:
    struct InternalPacket;
    struct SplitAssembly;
    struct DatagramRecord
    {
        std::uint64_t sendTime;
        std::vector<std::uint32_t> reliableNumbers;
    };
    struct ChannelState
    {
        std::uint32_t sendOrderingIndex, sendSequencingIndex;
        std::uint32_t awaitedOrderingIndex, awaitedSequencingIndex;
        // Held ordered messages by their distance from the awaited index.
        std::map<std::uint32_t, Message> held;
    };

    void QueueSplit(InternalPacket* whole, std::uint64_t now);
    std::size_t HeaderBytes(const InternalPacket& packet) const;
    void WriteMessage(BitStream& stream, const InternalPacket& packet) const;
    bool ReadMessage(BitStream& stream, InternalPacket& packet, DatagramFault* fault) const;
    void SendAcknowledgements(std::uint64_t now, const SendFunction& send);
    void SendNegativeAcknowledgements(const SendFunction& send);
    bool SendOneDataDatagram(std::uint64_t now, const SendFunction& send);
    void DropExpiredUnreliable(std::uint64_t now);
    void TrimDatagramRecords(std::uint64_t now);
    void OnAcknowledged(std::uint32_t datagramNumber);
    void OnNegativeAcknowledged(std::uint32_t datagramNumber);
    // Makes the messages of datagrams that acknowledgements of later ones have overtaken due at
    // once (each datagram is judged once).
    void ResendOverlooked(std::uint32_t highestAcknowledgedIndex);
    void OnRoundTripSample(std::uint64_t sample);
    std::uint64_t RetransmissionTimeout() const;

    DatagramFault HandleAcknowledgement(BitStream& stream, std::uint64_t now);
    DatagramFault HandleNegativeAcknowledgement(BitStream& stream);
    DatagramFault HandleDataDatagram(BitStream& stream, std::uint64_t now, std::vector<Message>& out);
    // Duplicate filter for a reliable message number: true when it is new.
    bool AcceptReliableNumber(std::uint32_t number, DatagramFault* fault);
    DatagramFault HandleSplitPart(std::unique_ptr<InternalPacket>& packet);
    DatagramFault Deliver(std::unique_ptr<InternalPacket> packet, std::vector<Message>& out);
    std::size_t TotalHeldBytes() const { return m_HeldBytes; }
    // Charges holding one entry of that many bytes to this connection and the pool; false (nothing
    // charged) past either budget. Release gives it back.
    bool Hold(std::size_t bytes);
    void Release(std::size_t bytes);

    Settings m_Settings;
    Statistics m_Statistics;

    // Sending.
    std::deque<InternalPacket*> m_SendQueues[kNumberOfPriorities];
    std::size_t m_QueuedCount;
    InternalPacket* m_ResendSlots[kResendWindow];
    std::size_t m_UnacknowledgedCount;
    struct ResendEntry
    {
        std::uint32_t number;
        std::uint32_t serial;
    };
    std::deque<ResendEntry> m_ResendOrder;
    std::deque<ResendEntry> m_UrgentResends;
    std::uint32_t m_NextResendSerial;
    std::deque<DatagramRecord> m_DatagramRecords;  // for datagram numbers from m_FirstRecordNumber on
    std::uint32_t m_FirstRecordNumber;
    std::uint32_t m_LossScanNumber;  // the first datagram not yet judged lost or not
    std::uint32_t m_NextDatagramNumber;
    std::uint32_t m_NextReliableNumber;
    std::uint16_t m_NextSplitId;
    std::uint64_t m_LastUnreliableCheck;
    ChannelState m_Channels[kNumberOfOrderedStreams];

    // Round trip.
    bool m_HaveRoundTrip;
    std::uint64_t m_SmoothedRoundTrip, m_RoundTripVariance;

    // Receiving.
    DatagramRangeList m_AcksToSend;
    DatagramRangeList m_NaksToSend;
    std::uint32_t m_NextExpectedDatagram;
    std::uint64_t m_AcksPendingSince;  // when the oldest acknowledgement waiting was made
    bool m_AcksDueNow;
    std::uint64_t m_EchoTime;
    std::uint64_t m_LastReceiveTime;
    std::uint32_t m_ReliableBase;
    std::deque<bool> m_ReliableReceived;  // from m_ReliableBase on
    std::map<std::uint16_t, std::unique_ptr<SplitAssembly>> m_Splits;
    std::size_t m_HeldBytes;
};
