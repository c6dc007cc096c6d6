/*
 * Carries messages over lossy datagrams for one connection, splitting, resending and reordering
 * them as their reliability asks. Send only queues; Update packs the queues into datagrams and
 * sends acknowledgements, so it has to be called repeatedly with a rising microsecond clock.
 * HandleDatagram parses what arrives and appends finished messages to the caller's list.
 * Acknowledgements name datagram numbers, while reliable messages have numbers of their own that
 * survive resending; the records of sent datagrams translate one into the other. Data waiting for
 * missing parts or earlier messages is charged to a budget.
 */
#include "Runtime/Network/Kit/ReliabilityLayer.h"

#include "Runtime/Network/Kit/BitStream.h"

#include <algorithm>
#include <cstring>

namespace
{
// Datagram, reliable, ordering and sequencing numbers are 24 bits wide and wrap from 16777215 to
// 0, so they cannot simply be compared by size.
const std::uint32_t kNumberMask = 0xFFFFFF;
const std::uint32_t kNumberRange = 0x1000000;
const std::uint32_t kHalfRange = 8388607;
// The furthest jump ahead accepted in a datagram number or a reliable number. It bounds both the
// range reported missing and the growth of the queue of received flags.
const std::uint32_t kMaxHole = 1000000;
// Room kept in a datagram: IP and UDP headers (28), the datagram header (12) and some slack.
const int kMessageRoomSlack = 45;
// Room kept when deciding whether a message must be split: also the largest message header.
const int kSplitSlack = 65;
// Times here are in microseconds: a resend waits between 0.1 and 1 second, and a round trip above
// 10 seconds is not used as a sample.
const std::uint64_t kMinRetransmissionTimeout = 100000;
const std::uint64_t kMaxRetransmissionTimeout = 1000000;
const std::uint64_t kRoundTripSampleLimit = 10000000;
const int kMaxDatagramsPerUpdate = 512;
const std::size_t kMaxDatagramRecords = 8192;
// A datagram still unacknowledged when this many datagrams sent after it have been acknowledged
// is taken as lost (allowing for a little reordering on the way).
const std::uint32_t kLossEvidence = 3;

std::uint32_t Wrap(std::uint32_t value)
{
    return value & kNumberMask;
}

// Masked unsigned subtraction counts the steps forward, even across the wrap: from 16777214 to 2
// is 4. A step back shows up as a huge distance: from 5 to 4 is 16777215.
std::uint32_t Distance(std::uint32_t from, std::uint32_t to)
{
    return (to - from) & kNumberMask;
}

// Whether a sequencing or ordering index is older than the awaited one (half the 24-bit range
// counts as the past).
bool IsOlder(std::uint32_t index, std::uint32_t awaited)
{
    // For a large awaited index the past is one plain interval. For a small one it reaches back
    // across zero: with awaited 5, the indexes 8388613 to 16777215 and 0 to 4 are old.
    if (awaited > kHalfRange)
        return awaited - kHalfRange + 1 <= index && index < awaited;
    return index >= Wrap(awaited - kHalfRange - 1) || index < awaited;
}

std::size_t ByteLength(std::size_t bits)
{
    return (bits + 7) / 8;
}
}

const char* DatagramFaultText(DatagramFault fault)
{
    switch (fault)
    {
    case DatagramFault::kNone: return "";
    case DatagramFault::kTooShort: return "length <= 2 || buffer == 0";
    case DatagramFault::kNotValid: return "dhf.isValid==false";
    case DatagramFault::kAcksUnreadable: return "incomingAcks.Deserialize failed";
    case DatagramFault::kAcksBackwards: return "incomingAcks minIndex > maxIndex";
    case DatagramFault::kNaksUnreadable: return "incomingNAKs.Deserialize failed";
    case DatagramFault::kNaksBackwards: return "incomingNAKs minIndex>maxIndex";
    case DatagramFault::kDatagramNumberJump: return "congestionManager.OnGotPacket failed";
    case DatagramFault::kMessageUnreadable: return "CreateInternalPacketFromBitStream failed";
    case DatagramFault::kHoleTooLarge: return "holeCount > 1000000";
    case DatagramFault::kBadChannel: return "internalPacket->orderingChannel >= NUMBER_OF_ORDERED_STREAMS";
    case DatagramFault::kBadSplit: return "split packet inconsistent with its message";
    case DatagramFault::kOverBudget: return "held data over the connection's budget";
    case DatagramFault::kCount: break;
    }
    return "unknown";
}

// One message, or one part of a split message, on either side. An outgoing one has a single owning
// raw pointer: a send queue first, then, if it is reliable, a resend slot until it is
// acknowledged.
struct ReliabilityLayer::InternalPacket
{
    std::vector<std::uint8_t> data;
    // The exact length; data is rounded up to whole bytes, so 20 bits occupy 3 bytes.
    std::size_t bits = 0;
    std::uint8_t reliability = UNRELIABLE;
    std::uint8_t priority = HIGH_PRIORITY;
    std::uint8_t channel = 0;
    std::uint32_t orderingIndex = 0;
    bool isSplit = false;
    std::uint32_t splitCount = 0;
    std::uint16_t splitId = 0;
    std::uint32_t splitIndex = 0;
    std::uint32_t reliableNumber = 0;
    std::uint32_t datagramNumber = 0;  // of the datagram that carried it last
    std::uint64_t creationTime = 0;
    std::uint64_t nextResend = 0;
    // A queued ResendEntry counts only while its serial equals this one. Raising the serial
    // therefore cancels older entries without searching the queues for them.
    std::uint32_t resendSerial = 0;
};

// The parts of one split message received so far. Count, reliability, channel and ordering index
// come from whichever part arrives first, and later parts must agree. The map is sorted by part
// index, which is the order of joining.
struct ReliabilityLayer::SplitAssembly
{
    std::uint32_t count = 0;
    std::uint8_t reliability = 0;
    std::uint8_t channel = 0;
    std::uint32_t orderingIndex = 0;
    std::size_t partBytes = 0;  // the length of every part but the last, once one has arrived
    std::map<std::uint32_t, std::unique_ptr<InternalPacket>> parts;
    std::size_t bytes = 0;
    std::uint64_t lastTouch = 0;
    // Has to equal the sum of what Hold charged for the parts, one entry cost for each included;
    // otherwise the budget counters would drift.
    std::size_t ReleasedBytes() const { return bytes + parts.size() * kHeldEntryCost; }
};

// The number series of both directions start from counterStart, so the two ends must be given the
// same value. Otherwise the peer's first datagram would look late, or like a jump ahead.
ReliabilityLayer::ReliabilityLayer(const Settings& settings, std::uint64_t nowMicroseconds)
    : m_Settings(settings), m_QueuedCount(0), m_UnacknowledgedCount(0), m_NextResendSerial(0),
      m_FirstRecordNumber(Wrap(settings.counterStart)), m_LossScanNumber(Wrap(settings.counterStart)),
      m_NextDatagramNumber(Wrap(settings.counterStart)),
      m_NextReliableNumber(Wrap(settings.counterStart)), m_NextSplitId(0), m_LastUnreliableCheck(nowMicroseconds),
      m_HaveRoundTrip(false), m_SmoothedRoundTrip(0), m_RoundTripVariance(0),
      m_NextExpectedDatagram(Wrap(settings.counterStart)), m_AcksPendingSince(0), m_AcksDueNow(false), m_EchoTime(0),
      m_LastReceiveTime(nowMicroseconds), m_ReliableBase(Wrap(settings.counterStart)), m_HeldBytes(0)
{
    // The floor keeps the MTU above both slacks. Their differences are cast to an unsigned type,
    // where a negative result would turn into an enormous size.
    if (m_Settings.mtu < 576)
        m_Settings.mtu = 576;
    std::fill(std::begin(m_ResendSlots), std::end(m_ResendSlots), nullptr);
    for (ChannelState& channel : m_Channels)
    {
        channel.sendOrderingIndex = channel.sendSequencingIndex = Wrap(settings.counterStart);
        channel.awaitedOrderingIndex = channel.awaitedSequencingIndex = Wrap(settings.counterStart);
    }
}

ReliabilityLayer::~ReliabilityLayer()
{
    // The pool must outlive this layer. m_HeldBytes covers split parts and early ordered messages
    // alike, so one subtraction returns everything still charged.
    if (m_Settings.pool != nullptr)
        m_Settings.pool->used -= m_HeldBytes;
    for (std::deque<InternalPacket*>& queue : m_SendQueues)
        for (InternalPacket* packet : queue)
            delete packet;
    // No packet is deleted twice: one that gets a slot leaves its send queue in the same step.
    for (InternalPacket* packet : m_ResendSlots)
        delete packet;
}

// ---- Sending ----------------------------------------------------------------------------------

bool ReliabilityLayer::Send(const std::uint8_t* data, std::size_t bits, PacketPriority priority,
                            PacketReliability reliability, int orderingChannel, std::uint64_t now)
{
    // An empty message is refused because the receiver reads a zero length as padding.
    if (bits == 0 || ByteLength(bits) > kMaxSplitMessageBytes)
        return false;
    // Out-of-range arguments fall back instead of failing: reliability to RELIABLE, priority to
    // HIGH_PRIORITY, the channel to 0. The last two are used as array indexes below.
    int kind = static_cast<int>(reliability);
    if (kind < 0 || kind > RELIABLE_SEQUENCED)
        kind = RELIABLE;
    int queue = static_cast<int>(priority);
    if (queue < 0 || queue >= kNumberOfPriorities)
        queue = HIGH_PRIORITY;
    if (orderingChannel < 0 || orderingChannel >= kNumberOfOrderedStreams)
        orderingChannel = 0;

    const std::size_t bytes = ByteLength(bits);
    // With an MTU of 576, a message of 511 bytes goes out whole and one of 512 is split.
    const bool split = bytes > static_cast<std::size_t>(m_Settings.mtu - kSplitSlack);
    // One lost part would make the whole message useless, so a split message is raised to the
    // reliable form of its kind; sequencing is kept.
    if (split && kind == UNRELIABLE)
        kind = RELIABLE;
    else if (split && kind == UNRELIABLE_SEQUENCED)
        kind = RELIABLE_SEQUENCED;

    InternalPacket* packet = new InternalPacket;
    packet->data.assign(data, data + bytes);
    packet->bits = bits;
    packet->reliability = static_cast<std::uint8_t>(kind);
    packet->priority = static_cast<std::uint8_t>(queue);
    packet->channel = static_cast<std::uint8_t>(orderingChannel);
    packet->creationTime = now;
    // The index is taken before splitting, so that the parts all copy the same one and the message
    // fills a single place in its channel's order. Sequenced and ordered messages count
    // separately.
    ChannelState& channel = m_Channels[orderingChannel];
    if (IsSequencedKind(kind))
    {
        packet->orderingIndex = channel.sendSequencingIndex;
        channel.sendSequencingIndex = Wrap(channel.sendSequencingIndex + 1);
    }
    else if (kind == RELIABLE_ORDERED)
    {
        packet->orderingIndex = channel.sendOrderingIndex;
        channel.sendOrderingIndex = Wrap(channel.sendOrderingIndex + 1);
    }
    if (split)
        QueueSplit(packet, now);
    else
    {
        m_SendQueues[queue].push_back(packet);
        ++m_QueuedCount;
    }
    return true;
}

// Takes ownership of whole and replaces it with copies that each carry a slice. With an MTU of
// 576, 1200 bytes become parts of 511, 511 and 178 bytes.
void ReliabilityLayer::QueueSplit(InternalPacket* whole, std::uint64_t now)
{
    const std::size_t partBytes = static_cast<std::size_t>(m_Settings.mtu - kSplitSlack);
    const std::size_t bytes = whole->data.size();
    const std::uint32_t count = static_cast<std::uint32_t>((bytes + partBytes - 1) / partBytes);
    const std::uint16_t id = m_NextSplitId++;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        InternalPacket* part = new InternalPacket(*whole);
        const std::size_t offset = i * partBytes;
        const std::size_t length = std::min(partBytes, bytes - offset);
        part->data.assign(whole->data.begin() + static_cast<std::ptrdiff_t>(offset),
                          whole->data.begin() + static_cast<std::ptrdiff_t>(offset + length));
        // Only the last part may end inside a byte. For 9597 bits in 1200 bytes, the third part
        // has 9597 - 8176 = 1421 bits in its 178 bytes.
        part->bits = i + 1 < count ? length * 8 : whole->bits - offset * 8;
        part->isSplit = true;
        part->splitCount = count;
        part->splitId = id;
        part->splitIndex = i;
        part->creationTime = now;
        m_SendQueues[whole->priority].push_back(part);
        ++m_QueuedCount;
    }
    delete whole;
}

// Must agree with WriteMessage to the byte, since datagrams are filled by this figure. The base of
// 3 is the flags byte and the 16-bit length; the largest sum is 20. With an MTU of 576, a full
// part of 511 bytes plus 20 is 531, exactly the room of 576 - 45, so the first message always
// fits.
std::size_t ReliabilityLayer::HeaderBytes(const InternalPacket& packet) const
{
    return 3 + (IsReliableKind(packet.reliability) ? 3 : 0) + (HasOrderingFields(packet.reliability) ? 4 : 0) +
           (packet.isSplit ? 10 : 0);
}

// ReadMessage takes the same fields in the same order. Starting on a byte boundary keeps
// HeaderBytes exact and lets the payload be copied as whole bytes.
void ReliabilityLayer::WriteMessage(BitStream& stream, const InternalPacket& packet) const
{
    stream.AlignWriteToByteBoundary();
    stream.WriteBits(&packet.reliability, 3, true);
    stream.WriteBit(packet.isSplit);
    stream.AlignWriteToByteBoundary();
    stream.Write(static_cast<std::uint16_t>(packet.bits));
    if (IsReliableKind(packet.reliability))
        WriteUInt24(stream, packet.reliableNumber);
    stream.AlignWriteToByteBoundary();
    if (HasOrderingFields(packet.reliability))
    {
        WriteUInt24(stream, packet.orderingIndex);
        stream.Write(packet.channel);
    }
    if (packet.isSplit)
    {
        stream.Write(packet.splitCount);
        stream.Write(packet.splitId);
        stream.Write(packet.splitIndex);
    }
    stream.WriteAlignedBytes(packet.data.data(), packet.data.size());
}

// Expired messages are dropped first so that they take no room in the datagrams built below.
void ReliabilityLayer::Update(std::uint64_t now, const SendFunction& send)
{
    DropExpiredUnreliable(now);
    SendAcknowledgements(now, send);
    SendNegativeAcknowledgements(send);
    for (int i = 0; i < kMaxDatagramsPerUpdate; ++i)
        if (!SendOneDataDatagram(now, send))
            break;
    TrimDatagramRecords(now);
    for (auto it = m_Splits.begin(); it != m_Splits.end();)
    {
        if (it->second->lastTouch + m_Settings.timeoutMicroseconds < now)
        {
            // The charge is returned before the erase, because ReleasedBytes is computed from the
            // parts that the erase destroys.
            m_HeldBytes -= it->second->ReleasedBytes();
            if (m_Settings.pool != nullptr)
                m_Settings.pool->used -= it->second->ReleasedBytes();
            it = m_Splits.erase(it);
        }
        else
            ++it;
    }
}

void ReliabilityLayer::SendAcknowledgements(std::uint64_t now, const SendFunction& send)
{
    // Waiting lets one datagram acknowledge several. The wait is skipped once a split message is
    // complete, as m_AcksDueNow is then set.
    if (m_AcksToSend.IsEmpty() ||
        (!m_AcksDueNow && now < m_AcksPendingSince + m_Settings.acknowledgementDelayMicroseconds))
        return;
    m_AcksDueNow = false;
    // The loop relies on Serialize taking out of the list what it writes. Its limit is in bits:
    // 4248 for an MTU of 576.
    while (!m_AcksToSend.IsEmpty())
    {
        BitStream stream;
        stream.Write1();  // valid
        stream.Write1();  // acknowledgement
        stream.Write0();  // no arrival rate
        stream.AlignWriteToByteBoundary();
        // This is the sender's own clock value, taken from the datagram handled last, so the two
        // clocks need not agree.
        stream.Write(static_cast<std::uint64_t>(m_EchoTime & 0xFFFFFFFFu));
        m_AcksToSend.Serialize(stream, static_cast<std::size_t>(m_Settings.mtu - kMessageRoomSlack) * 8);
        send(stream.GetData(), stream.GetNumberOfBytesUsed());
        ++m_Statistics.acksSent;
    }
}

// Tells the caller when Update next has an acknowledgement to send: UINT64_MAX means none is
// pending, 0 means at once.
std::uint64_t ReliabilityLayer::NextAcknowledgementTime() const
{
    if (m_AcksToSend.IsEmpty())
        return UINT64_MAX;
    return m_AcksDueNow ? 0 : m_AcksPendingSince + m_Settings.acknowledgementDelayMicroseconds;
}

// Unlike acknowledgements, reports of missing datagrams do not wait for a delay; they leave with
// the next Update.
void ReliabilityLayer::SendNegativeAcknowledgements(const SendFunction& send)
{
    while (!m_NaksToSend.IsEmpty())
    {
        BitStream stream;
        stream.Write1();  // valid
        stream.Write0();  // not an acknowledgement
        stream.Write1();  // negative acknowledgement
        m_NaksToSend.Serialize(stream, static_cast<std::size_t>(m_Settings.mtu - kMessageRoomSlack) * 8);
        send(stream.GetData(), stream.GetNumberOfBytesUsed());
        ++m_Statistics.naksSent;
    }
}

// Fills one datagram in a fixed order: messages reported or judged lost, then those whose time-out
// has passed, then new ones by priority. Returns false when nothing was chosen, which ends the
// loop in Update.
bool ReliabilityLayer::SendOneDataDatagram(std::uint64_t now, const SendFunction& send)
{
    const std::size_t room = static_cast<std::size_t>(m_Settings.mtu - kMessageRoomSlack);
    std::size_t used = 0;
    bool full = false;
    std::vector<InternalPacket*> resent;
    std::vector<InternalPacket*> chosen;

    auto takeResends = [&](std::deque<ResendEntry>& entries, bool onlyDue) {
        while (!entries.empty() && !full)
        {
            const ResendEntry entry = entries.front();
            // The slot alone does not prove a match, because numbers share slots modulo the
            // window; the number and the serial are compared as well.
            InternalPacket* packet = m_ResendSlots[entry.number % kResendWindow];
            if (packet == nullptr || packet->reliableNumber != entry.number || packet->resendSerial != entry.serial)
            {
                entries.pop_front();  // acknowledged, or resent since
                continue;
            }
            // The scan ends at the first entry that is not yet due, so the entries behind it wait
            // even if their time has come.
            if (onlyDue && packet->nextResend > now)
                return;
            const std::size_t size = HeaderBytes(*packet) + packet->data.size();
            if (used + size > room)
            {
                full = true;
                return;
            }
            entries.pop_front();
            // The new serial voids any other entry for this message, so it cannot be chosen twice
            // for one datagram.
            packet->resendSerial = ++m_NextResendSerial;
            resent.push_back(packet);
            chosen.push_back(packet);
            used += size;
            ++m_Statistics.messagesResent;
        }
    };
    takeResends(m_UrgentResends, false);
    takeResends(m_ResendOrder, true);

    for (int priority = 0; priority < kNumberOfPriorities && !full; ++priority)
    {
        std::deque<InternalPacket*>& queue = m_SendQueues[priority];
        while (!queue.empty())
        {
            InternalPacket* packet = queue.front();
            const std::size_t size = HeaderBytes(*packet) + packet->data.size();
            if (used + size > room)
            {
                full = true;
                break;
            }
            if (IsReliableKind(packet->reliability))
            {
                // The resend window is full until the slot of this number is acknowledged.
                if (m_ResendSlots[m_NextReliableNumber % kResendWindow] != nullptr)
                {
                    // Marking the datagram full also stops the lower priorities, so even
                    // unreliable messages queued behind this one wait for the acknowledgement.
                    full = true;
                    break;
                }
                // The number is given at first packing and not in Send, so it follows the order of
                // sending across priorities. Resends keep it, which is how the receiver recognises
                // duplicates.
                packet->reliableNumber = m_NextReliableNumber;
                m_NextReliableNumber = Wrap(m_NextReliableNumber + 1);
                m_ResendSlots[packet->reliableNumber % kResendWindow] = packet;
                ++m_UnacknowledgedCount;
                packet->resendSerial = ++m_NextResendSerial;
                resent.push_back(packet);
            }
            queue.pop_front();
            --m_QueuedCount;
            chosen.push_back(packet);
            used += size;
            ++m_Statistics.messagesSent;
        }
    }
    if (chosen.empty())
        return false;

    const std::uint32_t number = m_NextDatagramNumber;
    m_NextDatagramNumber = Wrap(m_NextDatagramNumber + 1);
    BitStream stream;
    stream.Write1();  // valid
    stream.Write0();  // not an acknowledgement
    stream.Write0();  // not a negative acknowledgement
    stream.Write0();  // not the second of a packet pair
    stream.WriteBit(m_QueuedCount != 0);
    stream.Write0();  // no arrival rate asked for
    stream.AlignWriteToByteBoundary();
    // Only the low 32 bits travel; HandleAcknowledgement subtracts in 32 bits to match.
    stream.Write(static_cast<std::uint64_t>(now & 0xFFFFFFFFu));
    WriteUInt24(stream, number);
    // A datagram with only unreliable messages gets a record too. Records must stay consecutive,
    // because a record is found by the distance of its number from m_FirstRecordNumber.
    DatagramRecord record{now, {}};
    for (InternalPacket* packet : chosen)
    {
        WriteMessage(stream, *packet);
        if (IsReliableKind(packet->reliability))
        {
            record.reliableNumbers.push_back(packet->reliableNumber);
            // Remembers the latest carrier, so that ResendOverlooked does not blame an earlier
            // datagram for a message that has since been sent again.
            packet->datagramNumber = number;
        }
    }
    if (m_DatagramRecords.empty())
        m_FirstRecordNumber = number;
    m_DatagramRecords.push_back(std::move(record));
    send(stream.GetData(), stream.GetNumberOfBytesUsed());
    ++m_Statistics.datagramsSent;

    const std::uint64_t timeout = RetransmissionTimeout();
    for (InternalPacket* packet : resent)
    {
        packet->nextResend = now + timeout;
        m_ResendOrder.push_back(ResendEntry{packet->reliableNumber, packet->resendSerial});
    }
    // Unreliable messages are finished once written into the stream. Reliable ones stay in their
    // resend slots.
    for (InternalPacket* packet : chosen)
        if (!IsReliableKind(packet->reliability))
            delete packet;
    return true;
}

// The sweep runs at most once per half time-out, so with a limit of 1000000 a message may stay
// queued for about 1500000 microseconds. A dropped sequenced message leaves a gap in the indexes,
// which Deliver accepts.
void ReliabilityLayer::DropExpiredUnreliable(std::uint64_t now)
{
    if (now < m_LastUnreliableCheck + m_Settings.unreliableTimeoutMicroseconds / 2)
        return;
    m_LastUnreliableCheck = now;
    for (std::deque<InternalPacket*>& queue : m_SendQueues)
    {
        for (auto it = queue.begin(); it != queue.end();)
        {
            InternalPacket* packet = *it;
            if (!IsReliableKind(packet->reliability) &&
                packet->creationTime + m_Settings.unreliableTimeoutMicroseconds < now)
            {
                delete packet;
                it = queue.erase(it);
                --m_QueuedCount;
            }
            else
                ++it;
        }
    }
}

void ReliabilityLayer::TrimDatagramRecords(std::uint64_t now)
{
    while (!m_DatagramRecords.empty())
    {
        DatagramRecord& front = m_DatagramRecords.front();
        bool pending = false;
        for (std::uint32_t number : front.reliableNumbers)
        {
            const InternalPacket* packet = m_ResendSlots[number % kResendWindow];
            pending |= packet != nullptr && packet->reliableNumber == number;
        }
        // Old or surplus records go even while a message in them is pending. Nothing is lost by
        // that: the message keeps its slot, and its next resend creates a new record.
        const bool stale = front.sendTime + m_Settings.timeoutMicroseconds < now;
        if (pending && !stale && m_DatagramRecords.size() <= kMaxDatagramRecords)
            break;
        m_DatagramRecords.pop_front();
        m_FirstRecordNumber = Wrap(m_FirstRecordNumber + 1);
    }
}

// Before the first sample the longest time-out applies. A smoothed round trip of 80000 with a
// variance of 40000 gives 160000 + 160000 = 320000, which lies within the limits.
std::uint64_t ReliabilityLayer::RetransmissionTimeout() const
{
    if (!m_HaveRoundTrip)
        return kMaxRetransmissionTimeout;
    const std::uint64_t timeout = 2 * m_SmoothedRoundTrip + 4 * m_RoundTripVariance;
    return std::min(std::max(timeout, kMinRetransmissionTimeout), kMaxRetransmissionTimeout);
}

// The first sample sets the average directly and half of it as the variance. If 80000 is followed
// by 120000, the variance becomes (120000 + 40000) / 4 = 40000 and the average (560000 + 120000) /
// 8 = 85000.
void ReliabilityLayer::OnRoundTripSample(std::uint64_t sample)
{
    if (!m_HaveRoundTrip)
    {
        m_SmoothedRoundTrip = sample;
        m_RoundTripVariance = sample / 2;
        m_HaveRoundTrip = true;
        return;
    }
    const std::uint64_t difference =
        sample > m_SmoothedRoundTrip ? sample - m_SmoothedRoundTrip : m_SmoothedRoundTrip - sample;
    // The difference and the variance are worked out against the old average, so they must come
    // before it is updated.
    m_RoundTripVariance = (3 * m_RoundTripVariance + difference) / 4;
    m_SmoothedRoundTrip = (7 * m_SmoothedRoundTrip + sample) / 8;
}

bool ReliabilityLayer::HasOutgoingData() const
{
    return m_QueuedCount != 0 || m_UnacknowledgedCount != 0;
}

// Silence alone is not death: an idle connection with nothing unacknowledged is never reported
// here.
bool ReliabilityLayer::IsDeadConnection(std::uint64_t now) const
{
    return m_UnacknowledgedCount != 0 && now > m_LastReceiveTime + m_Settings.timeoutMicroseconds;
}

// Frees the reliable messages the datagram carried, even if they have been sent again since.
// Entries for them in the resend queues are left behind and skipped later, as their slot no longer
// matches.
void ReliabilityLayer::OnAcknowledged(std::uint32_t datagramNumber)
{
    const std::uint32_t index = Distance(m_FirstRecordNumber, datagramNumber);
    // A number older than the first record wraps to a huge distance, so this one test rejects both
    // ends.
    if (index >= m_DatagramRecords.size())
        return;
    DatagramRecord& record = m_DatagramRecords[index];
    for (std::uint32_t number : record.reliableNumbers)
    {
        InternalPacket*& slot = m_ResendSlots[number % kResendWindow];
        if (slot != nullptr && slot->reliableNumber == number)
        {
            delete slot;
            slot = nullptr;
            --m_UnacknowledgedCount;
        }
    }
    // The record is emptied but not removed, since removing it would shift the positions of those
    // behind it. TrimDatagramRecords drops it once it reaches the front.
    record.reliableNumbers.clear();
}

void ReliabilityLayer::OnNegativeAcknowledged(std::uint32_t datagramNumber)
{
    const std::uint32_t index = Distance(m_FirstRecordNumber, datagramNumber);
    if (index >= m_DatagramRecords.size())
        return;
    for (std::uint32_t number : m_DatagramRecords[index].reliableNumbers)
    {
        InternalPacket* packet = m_ResendSlots[number % kResendWindow];
        if (packet != nullptr && packet->reliableNumber == number)
        {
            // Messages already acknowledged through another datagram have left their slots and are
            // passed over. The rest go to the urgent queue, which ignores the due time.
            packet->nextResend = 0;
            m_UrgentResends.push_back(ResendEntry{number, packet->resendSerial});
        }
    }
}

// ---- Receiving --------------------------------------------------------------------------------

namespace
{
// Calls visit for each datagram number of [first, last] that lies in the window of count numbers
// starting at windowStart; the work is bounded by the window, not by the range.
template <class Visit>
void ForEachInWindow(std::uint32_t first, std::uint32_t last, std::uint32_t windowStart, std::size_t count,
                     Visit visit)
{
    // The length is 64 bits wide so that the sums below cannot overflow. It assumes that first is
    // not above last.
    const std::uint64_t length = static_cast<std::uint64_t>(last - first) + 1;
    const std::uint64_t start = Distance(windowStart, first);
    for (std::uint64_t d = start; d < count && d < start + length; ++d)
        visit(Wrap(windowStart + static_cast<std::uint32_t>(d)));
    // The range began before the window and runs into it across the full circle. With a window of
    // 10 from 100 and the range 95 to 103, start is 16777211 and end is 4, so 100 to 103 are
    // visited.
    if (start + length > kNumberRange)
    {
        const std::uint64_t end = start + length - kNumberRange;
        for (std::uint64_t d = 0; d < count && d < end && d < start; ++d)
            visit(Wrap(windowStart + static_cast<std::uint32_t>(d)));
    }
}

// Rejects overlapping or unordered ranges. Together with the window bound, this means that a list
// names each record at most once, however many ranges it has.
bool IsAscending(const std::vector<DatagramRangeList::Range>& ranges)
{
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first <= ranges[i - 1].last)
            return false;
    return true;
}
}

// Only datagrams with the valid bit are counted and refresh m_LastReceiveTime, which
// IsDeadConnection relies on. Finished messages are appended to out, and those added before a
// fault remain there.
DatagramFault ReliabilityLayer::HandleDatagram(const std::uint8_t* data, std::size_t length, std::uint64_t now,
                                               std::vector<Message>& out)
{
    if (data == nullptr || length <= 2)
        return DatagramFault::kTooShort;
    BitStream stream(data, length, false);
    bool valid = false, acknowledgement = false;
    stream.ReadBit(&valid);
    if (!valid)
        return DatagramFault::kNotValid;
    ++m_Statistics.datagramsReceived;
    m_LastReceiveTime = now;
    stream.ReadBit(&acknowledgement);
    if (acknowledgement)
        return HandleAcknowledgement(stream, now);
    bool negative = false;
    stream.ReadBit(&negative);
    if (negative)
        return HandleNegativeAcknowledgement(stream);
    return HandleDataDatagram(stream, now, out);
}

DatagramFault ReliabilityLayer::HandleAcknowledgement(BitStream& stream, std::uint64_t now)
{
    bool hasArrivalRate = false;
    std::uint64_t echoed = 0;
    float arrivalRate = 0;
    if (!stream.ReadBit(&hasArrivalRate))
        return DatagramFault::kAcksUnreadable;
    stream.AlignReadToByteBoundary();
    // The arrival rate is read only to reach the ranges behind it; its value is not used.
    if (!stream.Read(&echoed) || (hasArrivalRate && !stream.Read(&arrivalRate)))
        return DatagramFault::kAcksUnreadable;
    DatagramRangeList ranges;
    const DatagramRangeList::ReadResult result = ranges.Deserialize(stream);
    if (result == DatagramRangeList::kBackwards)
        return DatagramFault::kAcksBackwards;
    if (result != DatagramRangeList::kRead || !IsAscending(ranges.Ranges()))
        return DatagramFault::kAcksUnreadable;

    // Subtracting in 32 bits survives the wrap of the clock's low half: 0x10 minus 0xFFFFFFF0
    // gives 32 microseconds. The sample includes the time the acknowledgement waited at the other
    // end.
    const std::uint64_t sample = static_cast<std::uint32_t>(static_cast<std::uint32_t>(now) -
                                                            static_cast<std::uint32_t>(echoed));
    if (sample <= kRoundTripSampleLimit)
        OnRoundTripSample(sample);
    bool any = false;
    std::uint32_t highest = 0;
    for (const DatagramRangeList::Range& range : ranges.Ranges())
        ForEachInWindow(range.first, range.last, m_FirstRecordNumber, m_DatagramRecords.size(),
                        [&](std::uint32_t number) {
                            OnAcknowledged(number);
                            const std::uint32_t index = Distance(m_FirstRecordNumber, number);
                            // Highest is a position among the records and not a datagram number.
                            // It stays valid through the loop because OnAcknowledged removes no
                            // records.
                            highest = any ? std::max(highest, index) : index;
                            any = true;
                        });
    if (any)
        ResendOverlooked(highest);
    return DatagramFault::kNone;
}

void ReliabilityLayer::ResendOverlooked(std::uint32_t highestAcknowledgedIndex)
{
    // Without this, a datagram lost together with the negative acknowledgement that reported it
    // (or whose acknowledgement was lost) waits for the retransmission time-out, and every
    // ordered message behind it waits as long.
    std::uint32_t index = Distance(m_FirstRecordNumber, m_LossScanNumber);
    if (index >= m_DatagramRecords.size())
        index = 0;  // the records it pointed into are gone
    // With the highest acknowledged position at 10, the positions up to 6 are examined and 7 is
    // left for later. Acknowledged records in between have empty lists and cost nothing.
    for (; index + kLossEvidence < highestAcknowledgedIndex; ++index)
    {
        const std::uint32_t datagramNumber = Wrap(m_FirstRecordNumber + index);
        for (std::uint32_t number : m_DatagramRecords[index].reliableNumbers)
        {
            InternalPacket* packet = m_ResendSlots[number % kResendWindow];
            // A message sent again since then is judged by its later datagram.
            if (packet != nullptr && packet->reliableNumber == number && packet->datagramNumber == datagramNumber)
            {
                packet->nextResend = 0;
                m_UrgentResends.push_back(ResendEntry{number, packet->resendSerial});
            }
        }
    }
    // Remembering where the scan stopped avoids queuing the same losses again with each
    // acknowledgement.
    m_LossScanNumber = Wrap(m_FirstRecordNumber + index);
}

DatagramFault ReliabilityLayer::HandleNegativeAcknowledgement(BitStream& stream)
{
    DatagramRangeList ranges;
    const DatagramRangeList::ReadResult result = ranges.Deserialize(stream);
    if (result == DatagramRangeList::kBackwards)
        return DatagramFault::kNaksBackwards;
    if (result != DatagramRangeList::kRead || !IsAscending(ranges.Ranges()))
        return DatagramFault::kNaksUnreadable;
    for (const DatagramRangeList::Range& range : ranges.Ranges())
        ForEachInWindow(range.first, range.last, m_FirstRecordNumber, m_DatagramRecords.size(),
                        [this](std::uint32_t number) { OnNegativeAcknowledged(number); });
    return DatagramFault::kNone;
}

// Updates the datagram bookkeeping first and parses the messages afterwards, so a datagram holding
// only duplicates is acknowledged too. Without that its sender would go on resending them.
DatagramFault ReliabilityLayer::HandleDataDatagram(BitStream& stream, std::uint64_t now, std::vector<Message>& out)
{
    bool packetPair = false, continuousSend = false, needsArrivalRate = false;
    std::uint64_t sendTime = 0;
    std::uint32_t number = 0;
    stream.ReadBit(&packetPair);
    stream.ReadBit(&continuousSend);
    stream.ReadBit(&needsArrivalRate);
    stream.AlignReadToByteBoundary();
    if (!stream.Read(&sendTime) || !ReadUInt24(stream, &number))
        return DatagramFault::kNotValid;

    const std::uint32_t skipped = Distance(m_NextExpectedDatagram, number);
    if (skipped == 0)
        m_NextExpectedDatagram = Wrap(number + 1);
    else if (skipped <= kHalfRange)
    {
        if (skipped > kMaxHole)
            return DatagramFault::kDatagramNumberJump;
        // If 10 is awaited and 13 arrives, 10 to 12 are reported missing. If 16777214 is awaited
        // and 2 arrives, the gap crosses zero and becomes two ranges, 16777214 to 16777215 and 0
        // to 1.
        const std::uint32_t lastMissing = Wrap(number - 1);
        if (m_NextExpectedDatagram <= lastMissing)
            m_NaksToSend.InsertRange(m_NextExpectedDatagram, lastMissing);
        else
        {
            m_NaksToSend.InsertRange(m_NextExpectedDatagram, kNumberMask);
            m_NaksToSend.InsertRange(0, lastMissing);
        }
        m_NextExpectedDatagram = Wrap(number + 1);
    }
    else
        m_NaksToSend.Remove(number);  // arrived late: no longer missing
    // The delay runs from the oldest pending acknowledgement, so a steady stream of datagrams
    // cannot keep putting it off.
    if (m_AcksToSend.IsEmpty())
        m_AcksPendingSince = now;
    m_AcksToSend.Insert(number);
    m_EchoTime = sendTime;

    // The smallest message is 32 bits: a flags byte, a 16-bit length and one byte of data.
    // Anything shorter cannot be one.
    while (stream.GetNumberOfUnreadBits() >= 32)
    {
        std::unique_ptr<InternalPacket> packet(new InternalPacket);
        DatagramFault fault = DatagramFault::kNone;
        if (!ReadMessage(stream, *packet, &fault))
            return fault;
        // Duplicates are dropped before the split and ordering steps, so a repeated part does not
        // reach HandleSplitPart as an inconsistency.
        if (IsReliableKind(packet->reliability) && !AcceptReliableNumber(packet->reliableNumber, &fault))
        {
            if (fault != DatagramFault::kNone)
                return fault;
            ++m_Statistics.duplicatesDropped;
            continue;
        }
        packet->creationTime = now;
        if (packet->isSplit)
        {
            fault = HandleSplitPart(packet);
            if (fault != DatagramFault::kNone)
                return fault;
            // A null packet means that the part was stored and its message is still incomplete.
            if (!packet)
                continue;
            m_AcksDueNow = true;  // a whole message is here: its sender can free every part
        }
        fault = Deliver(std::move(packet), out);
        if (fault != DatagramFault::kNone)
            return fault;
    }
    return DatagramFault::kNone;
}

// A false return has two meanings, told apart by fault: kNone marks padding, which ends the
// datagram normally, and anything else is an error.
bool ReliabilityLayer::ReadMessage(BitStream& stream, InternalPacket& packet, DatagramFault* fault) const
{
    *fault = DatagramFault::kMessageUnreadable;
    stream.AlignReadToByteBoundary();
    const std::size_t start = stream.GetReadOffset();
    std::uint8_t reliability = 0;
    bool isSplit = false;
    std::uint16_t bits = 0;
    if (!stream.ReadBits(&reliability, 3, true) || !stream.ReadBit(&isSplit))
        return false;
    stream.AlignReadToByteBoundary();
    if (!stream.Read(&bits))
        return false;
    if (bits == 0)
    {
        // Zero bytes to the end are padding, not a message.
        const std::uint8_t* data = stream.GetData();
        // The check runs from the first byte of this message to the end, so a zero length followed
        // by other data is still an error.
        bool padding = true;
        for (std::size_t i = start / 8; i < stream.GetNumberOfBitsUsed() / 8; ++i)
            padding &= data[i] == 0;
        if (padding)
            *fault = DatagramFault::kNone;
        return false;
    }
    if (reliability > RELIABLE_SEQUENCED)
        return false;
    packet.reliability = reliability;
    packet.bits = bits;
    packet.isSplit = isSplit;
    if (IsReliableKind(reliability) && !ReadUInt24(stream, &packet.reliableNumber))
        return false;
    stream.AlignReadToByteBoundary();
    if (HasOrderingFields(reliability))
    {
        if (!ReadUInt24(stream, &packet.orderingIndex) || !stream.Read(&packet.channel))
            return false;
        if (packet.channel >= kNumberOfOrderedStreams)
        {
            *fault = DatagramFault::kBadChannel;
            return false;
        }
    }
    if (isSplit)
    {
        if (!stream.Read(&packet.splitCount) || !stream.Read(&packet.splitId) || !stream.Read(&packet.splitIndex))
            return false;
        // Refusing a zero count and an index beyond the count here lets HandleSplitPart compute
        // positions such as count - 1 without further checks.
        if (packet.splitCount == 0 || packet.splitCount > kMaxSplitCount || packet.splitIndex >= packet.splitCount)
        {
            *fault = DatagramFault::kBadSplit;
            return false;
        }
    }
    stream.AlignReadToByteBoundary();
    const std::size_t bytes = ByteLength(bits);
    // The declared length is compared with what has arrived before the buffer is copied.
    if (stream.GetNumberOfUnreadBits() < bytes * 8)
        return false;
    packet.data.resize(bytes);
    stream.ReadAlignedBytes(packet.data.data(), bytes);
    *fault = DatagramFault::kNone;
    return true;
}

// m_ReliableBase is the lowest number not yet received, and the queue holds one flag for each
// number from there on. With base 5, receiving 7 gives flags 0, 0, 1; receiving 5 moves the base
// to 6; receiving 6 then moves it to 8 and empties the queue.
bool ReliabilityLayer::AcceptReliableNumber(std::uint32_t number, DatagramFault* fault)
{
    const std::uint32_t d = Distance(m_ReliableBase, number);
    if (d > kHalfRange)
        return false;  // an old duplicate
    if (d < m_ReliableReceived.size())
    {
        if (m_ReliableReceived[d])
            return false;
        m_ReliableReceived[d] = true;
    }
    else
    {
        // The limit is tested before the resize, because the distance alone decides how many flags
        // are allocated.
        if (d > kMaxHole)
        {
            *fault = DatagramFault::kHoleTooLarge;
            return false;
        }
        m_ReliableReceived.resize(d + 1, false);
        m_ReliableReceived[d] = true;
    }
    while (!m_ReliableReceived.empty() && m_ReliableReceived.front())
    {
        m_ReliableReceived.pop_front();
        m_ReliableBase = Wrap(m_ReliableBase + 1);
    }
    return true;
}

// Takes the part out of packet. On a kNone return packet is null while parts are missing, or holds
// the joined message once the last one has come, in whatever order they arrived.
DatagramFault ReliabilityLayer::HandleSplitPart(std::unique_ptr<InternalPacket>& packet)
{
    const std::uint16_t id = packet->splitId;
    std::unique_ptr<SplitAssembly>& slot = m_Splits[id];
    if (!slot)
    {
        // The lookup above has already added an empty entry for this identifier, so the size
        // includes the new message and the entry must be erased again on refusal.
        if (static_cast<int>(m_Splits.size()) > m_Settings.maxPendingSplits)
        {
            m_Splits.erase(id);
            return DatagramFault::kOverBudget;
        }
        slot.reset(new SplitAssembly);
        slot->count = packet->splitCount;
        slot->reliability = packet->reliability;
        slot->channel = packet->channel;
        slot->orderingIndex = packet->orderingIndex;
    }
    SplitAssembly& assembly = *slot;
    if (packet->splitCount != assembly.count || packet->reliability != assembly.reliability ||
        packet->channel != assembly.channel || packet->orderingIndex != assembly.orderingIndex ||
        assembly.parts.count(packet->splitIndex) != 0)
        return DatagramFault::kBadSplit;

    // Every part but the last has one length, in whole bytes; the last is no longer.
    const std::size_t bytes = packet->data.size();
    const bool isLast = packet->splitIndex + 1 == assembly.count;
    if (!isLast)
    {
        if (packet->bits % 8 != 0)
            return DatagramFault::kBadSplit;
        if (assembly.partBytes == 0)
        {
            // The first part that is not the last fixes the part length and with it the largest
            // possible total, so an oversized message is refused early. The product is 64 bits
            // wide to avoid overflow.
            if (static_cast<std::uint64_t>(bytes) * assembly.count > kMaxSplitMessageBytes)
                return DatagramFault::kBadSplit;
            // The last part may have arrived first, when there was no length to compare it with;
            // it is checked now instead.
            auto last = assembly.parts.find(assembly.count - 1);
            if (last != assembly.parts.end() && last->second->data.size() > bytes)
                return DatagramFault::kBadSplit;
            assembly.partBytes = bytes;
        }
        else if (bytes != assembly.partBytes)
            return DatagramFault::kBadSplit;
    }
    else if (assembly.partBytes != 0 && bytes > assembly.partBytes)
        return DatagramFault::kBadSplit;
    // The charge is made only after the consistency checks have passed, so a part refused by them
    // costs nothing.
    if (!Hold(bytes))
        return DatagramFault::kOverBudget;

    assembly.bytes += bytes;
    assembly.lastTouch = packet->creationTime;
    assembly.parts[packet->splitIndex] = std::move(packet);
    if (assembly.parts.size() < assembly.count)
        return DatagramFault::kNone;

    std::unique_ptr<InternalPacket> whole(new InternalPacket);
    whole->reliability = assembly.reliability;
    whole->channel = assembly.channel;
    whole->orderingIndex = assembly.orderingIndex;
    whole->data.reserve(assembly.bytes);
    for (auto& part : assembly.parts)
    {
        whole->data.insert(whole->data.end(), part.second->data.begin(), part.second->data.end());
        // Computed anew for each part, so the value of the last one remains. Parts of 511 bytes
        // and of 20 bits in 3 bytes give (514 - 3) * 8 + 20 = 4108 bits.
        whole->bits = (whole->data.size() - part.second->data.size()) * 8 + part.second->bits;
        whole->creationTime = part.second->creationTime;
    }
    // The parts are released before the whole message goes on to Deliver, which charges it again
    // if it has to wait for its turn.
    m_HeldBytes -= assembly.ReleasedBytes();
    if (m_Settings.pool != nullptr)
        m_Settings.pool->used -= assembly.ReleasedBytes();
    m_Splits.erase(id);
    packet = std::move(whole);
    return DatagramFault::kNone;
}

// Both budgets are tested before either counter changes, so a refusal leaves them untouched. The
// fixed entry cost makes many tiny pieces count as well.
bool ReliabilityLayer::Hold(std::size_t bytes)
{
    const std::size_t cost = bytes + kHeldEntryCost;
    HeldDataPool* pool = m_Settings.pool;
    if (m_HeldBytes + cost > m_Settings.heldBytesBudget || (pool != nullptr && pool->used + cost > pool->budget))
        return false;
    m_HeldBytes += cost;
    if (pool != nullptr)
        pool->used += cost;
    return true;
}

// Undoes one Hold and needs the same byte count; a different one would leave the counters wrong.
void ReliabilityLayer::Release(std::size_t bytes)
{
    const std::size_t cost = bytes + kHeldEntryCost;
    m_HeldBytes -= cost;
    if (m_Settings.pool != nullptr)
        m_Settings.pool->used -= cost;
}

// Sequenced messages drop whatever is older than the newest seen, ordered ones wait for their
// exact turn, and the other kinds pass straight through.
DatagramFault ReliabilityLayer::Deliver(std::unique_ptr<InternalPacket> packet, std::vector<Message>& out)
{
    ChannelState& channel = m_Channels[packet->channel];
    if (IsSequencedKind(packet->reliability))
    {
        if (IsOlder(packet->orderingIndex, channel.awaitedSequencingIndex))
            return DatagramFault::kNone;
        // Skipped indexes are given up at once: if 9 arrives while 5 is awaited, 10 is awaited
        // next and 5 to 8 count as old.
        channel.awaitedSequencingIndex = Wrap(packet->orderingIndex + 1);
    }
    else if (packet->reliability == RELIABLE_ORDERED)
    {
        if (packet->orderingIndex != channel.awaitedOrderingIndex)
        {
            if (IsOlder(packet->orderingIndex, channel.awaitedOrderingIndex) ||
                channel.held.count(packet->orderingIndex) != 0)
                return DatagramFault::kNone;
            if (!Hold(packet->data.size()))
                return DatagramFault::kOverBudget;
            // Hold was given the size before this move empties the packet's data.
            channel.held[packet->orderingIndex] = Message{std::move(packet->data), packet->bits};
            return DatagramFault::kNone;
        }
        out.push_back(Message{std::move(packet->data), packet->bits});
        ++m_Statistics.messagesDelivered;
        channel.awaitedOrderingIndex = Wrap(channel.awaitedOrderingIndex + 1);
        // One arrival can release a whole run: if 5 arrives while 6, 7 and 9 are held, 5, 6 and 7
        // are delivered and 9 goes on waiting for 8.
        for (auto it = channel.held.find(channel.awaitedOrderingIndex); it != channel.held.end();
             it = channel.held.find(channel.awaitedOrderingIndex))
        {
            // The charge is returned while the data is still in the entry, because the move below
            // takes its size away.
            Release(it->second.data.size());
            out.push_back(std::move(it->second));
            ++m_Statistics.messagesDelivered;
            channel.held.erase(it);
            channel.awaitedOrderingIndex = Wrap(channel.awaitedOrderingIndex + 1);
        }
        return DatagramFault::kNone;
    }
    out.push_back(Message{std::move(packet->data), packet->bits});
    ++m_Statistics.messagesDelivered;
    return DatagramFault::kNone;
}
