#include "Runtime/Network/Kit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// Two layers joined by hand: datagrams are captured and handed over as the test says.
struct LayerPair
{
    explicit LayerPair(int mtu = 1492, std::uint32_t counterStart = 0, std::size_t budget = 8u << 20,
                       HeldDataPool* pool = nullptr, std::uint64_t acknowledgementDelay = 0)
    {
        ReliabilityLayer::Settings settings;
        settings.acknowledgementDelayMicroseconds = acknowledgementDelay;
        settings.mtu = mtu;
        settings.counterStart = counterStart;
        settings.heldBytesBudget = budget;
        settings.pool = pool;
        sender.reset(new ReliabilityLayer(settings, now));
        receiver.reset(new ReliabilityLayer(settings, now));
    }
    std::vector<Bytes> Flush()
    {
        std::vector<Bytes> datagrams;
        sender->Update(now, [&](const std::uint8_t* data, std::size_t length) { datagrams.emplace_back(data, data + length); });
        return datagrams;
    }
    DatagramFault Deliver(const Bytes& datagram)
    {
        return receiver->HandleDatagram(datagram.data(), datagram.size(), now, delivered);
    }
    // What the receiver sends back now.
    std::vector<Bytes> Answers()
    {
        std::vector<Bytes> answers;
        receiver->Update(now, [&](const std::uint8_t* data, std::size_t length) {
            answers.emplace_back(data, data + length);
        });
        return answers;
    }
    void ReturnToSender(const Bytes& answer)
    {
        std::vector<ReliabilityLayer::Message> none;
        EXPECT_EQ(DatagramFault::kNone, sender->HandleDatagram(answer.data(), answer.size(), now, none));
    }
    void Send(const Bytes& data, PacketReliability reliability, int channel = 0)
    {
        ASSERT_TRUE(sender->Send(data.data(), data.size() * 8, HIGH_PRIORITY, reliability, channel, now));
    }
    std::vector<int> FirstBytes() const
    {
        std::vector<int> values;
        for (const ReliabilityLayer::Message& message : delivered)
            values.push_back(message.data[0]);
        return values;
    }
    std::uint64_t now = 5000000;
    std::unique_ptr<ReliabilityLayer> sender, receiver;
    std::vector<ReliabilityLayer::Message> delivered;
};

Bytes Message(int tag, std::size_t size)
{
    Bytes bytes(size, static_cast<std::uint8_t>(tag * 7));
    bytes[0] = static_cast<std::uint8_t>(tag);
    return bytes;
}

TEST(ReliabilityLayerSplits, TwoThousandBytesAtMtu576GoOutAsFourParts)
{
    LayerPair pair(576);
    Bytes data(2000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 31);
    pair.Send(data, RELIABLE_ORDERED);
    const std::vector<Bytes> datagrams = pair.Flush();
    ASSERT_EQ(4u, datagrams.size());
    // 12 bytes of datagram header and 20 of split message header around parts of 511, 511, 511, 467.
    const std::size_t expected[] = {12 + 20 + 511, 12 + 20 + 511, 12 + 20 + 511, 12 + 20 + 467};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], datagrams[i].size());
    for (int i = 3; i >= 0; --i)  // backwards: the message is rebuilt once every part is there
        EXPECT_EQ(DatagramFault::kNone, pair.Deliver(datagrams[i]));
    ASSERT_EQ(1u, pair.delivered.size());
    EXPECT_EQ(data, pair.delivered[0].data);
    EXPECT_EQ(2000u * 8, pair.delivered[0].bits);
}

TEST(ReliabilityLayerSplits, UnreliableTooLargeForOneDatagramArrivesReliablyOnce)
{
    LayerPair pair(576);
    pair.Send(Message(9, 1500), UNRELIABLE);
    std::vector<Bytes> first = pair.Flush();
    ASSERT_EQ(3u, first.size());
    pair.Deliver(first[0]);
    pair.Deliver(first[2]);  // part 1 is lost
    pair.Deliver(first[2]);  // and part 2 comes twice
    // The receiver reports the gap; the sender resends the lost part at once.
    std::vector<Bytes> answers;
    pair.receiver->Update(pair.now, [&](const std::uint8_t* data, std::size_t length) { answers.emplace_back(data, data + length); });
    for (const Bytes& answer : answers)
        EXPECT_EQ(DatagramFault::kNone, pair.sender->HandleDatagram(answer.data(), answer.size(), pair.now, pair.delivered));
    EXPECT_TRUE(pair.delivered.empty());
    for (const Bytes& resend : pair.Flush())
        pair.Deliver(resend);
    for (const Bytes& duplicate : first)
        pair.Deliver(duplicate);
    ASSERT_EQ(1u, pair.delivered.size());
    EXPECT_EQ(Message(9, 1500), pair.delivered[0].data);
}

TEST(ReliabilityLayerOrdering, OrderedHoldsAndSequencedDropsOlder)
{
    struct Case
    {
        PacketReliability reliability;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {RELIABLE_ORDERED, {0, 1, 2, 3, 4, 5, 6, 7}},
        {UNRELIABLE_SEQUENCED, {5, 7}},
        {RELIABLE_SEQUENCED, {5, 7}},
    };
    for (const Case& c : cases)
    {
        LayerPair pair(576);
        std::vector<Bytes> datagrams;
        for (int i = 0; i < 8; ++i)
        {
            pair.Send(Message(i, 400), c.reliability, 3);  // one message per datagram
            std::vector<Bytes> one = pair.Flush();
            ASSERT_EQ(1u, one.size());
            datagrams.push_back(one[0]);
        }
        const int order[] = {5, 7, 6};
        if (c.reliability == RELIABLE_ORDERED)
            for (int i = 0; i < 5; ++i)
                pair.Deliver(datagrams[i]);
        for (int index : order)
            pair.Deliver(datagrams[index]);
        EXPECT_EQ(c.expected, pair.FirstBytes()) << c.reliability;
    }
}

TEST(ReliabilityLayerOrdering, DuplicatesAreDeliveredOnceAndNumbersWrap)
{
    LayerPair pair(1492, 0xFFFFFD);
    for (int i = 0; i < 8; ++i)
    {
        pair.Send(Message(i, 1000), RELIABLE_ORDERED, 1);
        for (const Bytes& datagram : pair.Flush())
        {
            pair.Deliver(datagram);
            pair.Deliver(datagram);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), pair.FirstBytes());
    EXPECT_EQ(8u, pair.receiver->GetStatistics().duplicatesDropped);
}

TEST(ReliabilityLayerResends, UnacknowledgedMessagesAreResentAfterTheTimeoutAndFreedByAcks)
{
    LayerPair pair;
    pair.Send(Message(1, 10), RELIABLE);
    ASSERT_EQ(1u, pair.Flush().size());  // lost
    EXPECT_TRUE(pair.sender->HasUnacknowledgedReliable());
    pair.now += 500000;
    EXPECT_TRUE(pair.Flush().empty());  // not yet due
    pair.now += 600000;
    std::vector<Bytes> resent = pair.Flush();
    ASSERT_EQ(1u, resent.size());
    pair.Deliver(resent[0]);
    std::vector<Bytes> acks;
    pair.receiver->Update(pair.now, [&](const std::uint8_t* data, std::size_t length) { acks.emplace_back(data, data + length); });
    ASSERT_EQ(2u, acks.size());  // datagram 1 acknowledged, datagram 0 reported missing
    std::vector<ReliabilityLayer::Message> none;
    for (const Bytes& ack : acks)
        EXPECT_EQ(DatagramFault::kNone, pair.sender->HandleDatagram(ack.data(), ack.size(), pair.now, none));
    EXPECT_FALSE(pair.sender->HasUnacknowledgedReliable());
    EXPECT_FALSE(pair.sender->HasOutgoingData());

    // A connection with reliable data outstanding and nothing heard for the time-out is dead.
    pair.Send(Message(2, 10), RELIABLE);
    pair.Flush();
    pair.now += 9000000;
    EXPECT_FALSE(pair.sender->IsDeadConnection(pair.now));
    pair.now += 2000000;
    EXPECT_TRUE(pair.sender->IsDeadConnection(pair.now));
}

bool IsAcknowledgement(const Bytes& datagram)
{
    return (datagram[0] & 0x40) != 0;  // after the valid bit
}

// A datagram lost together with the negative acknowledgement that reported it is resent as soon
// as acknowledgements of enough later datagrams show it missing, not after the time-out; a little
// reordering (fewer later datagrams acknowledged) does not count as a loss.
TEST(ReliabilityLayerResends, DatagramOvertakenByAcknowledgementsIsResentAtOnce)
{
    struct Case
    {
        int laterDatagrams;
        bool resent;
    };
    for (const Case& c : {Case{2, false}, Case{3, false}, Case{4, true}, Case{10, true}})
    {
        LayerPair pair(576);
        std::vector<Bytes> datagrams;
        for (int i = 0; i <= c.laterDatagrams; ++i)
        {
            pair.Send(Message(i, 400), RELIABLE_ORDERED);  // one message per datagram
            std::vector<Bytes> one = pair.Flush();
            ASSERT_EQ(1u, one.size());
            datagrams.push_back(one[0]);
        }
        for (int i = 1; i <= c.laterDatagrams; ++i)  // datagram 0 is lost
            pair.Deliver(datagrams[i]);
        for (const Bytes& answer : pair.Answers())
            if (IsAcknowledgement(answer))  // and so is the negative acknowledgement
                pair.ReturnToSender(answer);

        std::vector<Bytes> resent = pair.Flush();
        ASSERT_EQ(c.resent ? 1u : 0u, resent.size()) << c.laterDatagrams << " later datagrams acknowledged";
        if (!c.resent)
            continue;
        pair.Deliver(resent[0]);
        std::vector<int> expected;
        for (int i = 0; i <= c.laterDatagrams; ++i)
            expected.push_back(i);
        EXPECT_EQ(expected, pair.FirstBytes());
        for (const Bytes& answer : pair.Answers())
            pair.ReturnToSender(answer);
        EXPECT_FALSE(pair.sender->HasOutgoingData());
        EXPECT_TRUE(pair.Flush().empty()) << "resent once";
    }
}

// Acknowledgements wait a little to go out together, except once a split message is whole.
TEST(ReliabilityLayerAcknowledgements, WaitToGoTogetherUnlessASplitMessageIsWhole)
{
    const std::uint64_t delay = 500;
    {
        LayerPair pair(1492, 0, 8u << 20, nullptr, delay);
        const std::uint64_t start = pair.now;
        for (int i = 0; i < 3; ++i)
        {
            pair.Send(Message(i, 10), RELIABLE);
            for (const Bytes& datagram : pair.Flush())
                pair.Deliver(datagram);
            EXPECT_TRUE(pair.Answers().empty()) << "datagram " << i;
            pair.now += 100;
        }
        pair.now = start + delay;
        std::vector<Bytes> answers = pair.Answers();
        ASSERT_EQ(1u, answers.size());
        pair.ReturnToSender(answers[0]);
        EXPECT_FALSE(pair.sender->HasUnacknowledgedReliable()) << "one acknowledgement for all three";
    }
    {
        LayerPair pair(576, 0, 8u << 20, nullptr, delay);
        pair.Send(Message(1, 2000), RELIABLE_ORDERED);
        for (const Bytes& datagram : pair.Flush())
            pair.Deliver(datagram);
        ASSERT_EQ(1u, pair.delivered.size());
        std::vector<Bytes> answers = pair.Answers();
        ASSERT_EQ(1u, answers.size());
        pair.ReturnToSender(answers[0]);
        EXPECT_FALSE(pair.sender->HasUnacknowledgedReliable());
    }
}

TEST(ReliabilityLayerResends, UnreliableMessagesExpireUnsent)
{
    LayerPair pair;
    // Fill the resend window so that nothing more can go out.
    for (int i = 0; i < ReliabilityLayer::kResendWindow; ++i)
        pair.Send(Message(1, 2), RELIABLE);
    pair.Flush();
    pair.Send(Message(2, 2), RELIABLE);
    EXPECT_TRUE(pair.Flush().empty());  // the window is full: the new reliable message waits
    pair.Send(Message(3, 2), UNRELIABLE);
    pair.now += 1600000;
    for (const Bytes& datagram : pair.Flush())
        pair.Deliver(datagram);
    for (const ReliabilityLayer::Message& message : pair.delivered)
        EXPECT_NE(3, message.data[0]);
}

// Messages held for ordering and parts of split messages have a budget; past it the datagram fails
// with a fault that ends the connection.
TEST(ReliabilityLayerBudget, HeldDataPastTheBudgetIsRefused)
{
    LayerPair pair(1492, 0, 10000);
    std::vector<Bytes> datagrams;
    for (int i = 0; i < 12; ++i)
    {
        pair.Send(Message(i, 1000), RELIABLE_ORDERED);
        std::vector<Bytes> one = pair.Flush();
        datagrams.push_back(one[0]);
    }
    DatagramFault last = DatagramFault::kNone;
    for (int i = 1; i < 12 && last == DatagramFault::kNone; ++i)  // message 0 never arrives
        last = pair.Deliver(datagrams[i]);
    EXPECT_EQ(DatagramFault::kOverBudget, last);
    EXPECT_TRUE(IsFatalDatagramFault(last));
    EXPECT_TRUE(pair.delivered.empty());
}

// Holding a message costs far more than its bytes: a peer that skips one ordering index and then
// sends one-byte messages is stopped at the budget's worth of entries, not of payload; the same
// holds for the connections of one peer together.
struct HeldCase
{
    const char* what;
    std::size_t connectionBudget, poolBudget;
    int connections, messagesEach;
};

TEST(ReliabilityLayerBudget, TinyHeldMessagesAreChargedWhatHoldingThemCosts)
{
    for (const HeldCase& c : {HeldCase{"one connection", 10000, 1u << 30, 1, 100},
                              HeldCase{"the peer's pool", 8u << 20, 10000, 2, 50}})
    {
        HeldDataPool pool;
        pool.budget = c.poolBudget;
        DatagramFault fault = DatagramFault::kNone;
        std::vector<std::unique_ptr<LayerPair>> pairs;
        for (int connection = 0; connection < c.connections; ++connection)
        {
            pairs.emplace_back(new LayerPair(1492, 0, c.connectionBudget, &pool));
            LayerPair& pair = *pairs.back();
            pair.Send(Message(0, 1), RELIABLE_ORDERED);
            pair.Flush();  // message 0 never arrives
            for (int i = 1; i <= c.messagesEach; ++i)
                pair.Send(Message(i, 1), RELIABLE_ORDERED);
            for (const Bytes& datagram : pair.Flush())
                if (fault == DatagramFault::kNone)
                    fault = pair.Deliver(datagram);
            EXPECT_TRUE(pair.delivered.empty());
        }
        EXPECT_EQ(DatagramFault::kOverBudget, fault) << c.what << ": 100 held one-byte messages cost over 10000 bytes";
        EXPECT_LE(pool.used, std::size_t(10000)) << c.what;
        EXPECT_GE(pool.used, std::size_t(10000 - 129)) << c.what;
        pairs.clear();
        EXPECT_EQ(0u, pool.used) << c.what << ": closed connections give their share back";
    }
}
}
