/*
 * Checks the byte format of a script message and the gate that decides which messages may be
 * delivered. A GameKitPacket is archived into a payload, framed behind a 4-byte type, then read
 * back in the reverse order: type first, then the payload that starts after it. The helpers build
 * payloads by hand, so the expected bytes do not depend on the encoder under test and can also
 * hold values it refuses to write. The last test covers the allow list, which is separate from the
 * encoding.
 */
#include "Scripts/plugins/peer_to_peer/Native/GameKitPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// Copies exactly the string's own bytes: no terminator is added, and a NUL inside the string is
// kept, which the NUL cases below rely on.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One key entry written by hand: key length, key, 2-byte big-endian value length, value.
Bytes Entry(const std::string& key, const std::string& value)
{
    // The casts keep only the low bits, so a key must stay under 256 bytes and a value under
    // 65,536. A 4,097-byte value gets the length bytes 0x10 0x01.
    return Join({Bytes{static_cast<std::uint8_t>(key.size())}, Text(key),
                 Bytes{static_cast<std::uint8_t>(value.size() >> 8), static_cast<std::uint8_t>(value.size())},
                 Text(value)});
}

// Applies no limits or text checks, unlike archivedData(), so it can build the payloads a reader
// must refuse. The order of the entries is part of the format: swapped keys are refused.
Bytes Payload(const std::string& object, const std::string& method, const std::string& parameter)
{
    // The two leading bytes are the payload version, 1, and the number of entries, 3.
    return Join({Bytes{1, 3}, Entry("gameObject", object), Entry("methodName", method), Entry("parameter", parameter)});
}
}  // namespace

TEST(GameKitPacket, ScriptMessageIsSeventyFourGoldenBytesAndBack)
{
    const GameKitPacket packet("PeerDemoListener", "ShowMessage", "1.5");
    const Bytes payload = packet.archivedData();
    const Bytes framed = FrameGameKitPacket(kGameKitScriptPacket, payload.data(), payload.size());
    // Spelled out in full instead of using Payload(), to pin the layout itself. The sizes add up
    // as 4 (type) + 2 (version and count) + 29 + 24 + 15 = 74.
    const Bytes golden = Join({Bytes{0, 0, 0, 1, 1, 3}, Bytes{10}, Text("gameObject"), Bytes{0, 16},
                               Text("PeerDemoListener"), Bytes{10}, Text("methodName"), Bytes{0, 11},
                               Text("ShowMessage"), Bytes{9}, Text("parameter"), Bytes{0, 3}, Text("1.5")});
    ASSERT_EQ(74u, framed.size());
    EXPECT_EQ(golden, framed);

    // Starts at a value the frame does not hold, so a reader that succeeds without storing the
    // type is noticed.
    std::uint32_t type = 99;
    ASSERT_TRUE(ReadGameKitPacketType(framed.data(), framed.size(), &type));
    EXPECT_EQ(1u, type);
    GameKitPacket back;
    // The payload decoder does not know about the frame, so the caller skips the 4 type bytes. An
    // empty string means success; otherwise the result is the reason for the refusal.
    EXPECT_EQ("", GameKitPacket::gameKitPacketFromData(framed.data() + 4, framed.size() - 4, &back));
    EXPECT_EQ("PeerDemoListener", back.gameObject);
    EXPECT_EQ("ShowMessage", back.methodName);
    EXPECT_EQ("1.5", back.parameter);
}

TEST(GameKitPacket, FramingReadsTheTypeBigEndianAndNeedsFourBytes)
{
    const Bytes three{0, 0, 0};
    std::uint32_t type = 7;
    EXPECT_FALSE(ReadGameKitPacketType(three.data(), three.size(), &type));
    // A failed read leaves the caller's value alone.
    EXPECT_EQ(7u, type);

    // A null pointer is accepted together with size 0, and the frame is then the type alone.
    const Bytes emptyVoice = FrameGameKitPacket(kGameKitVoicePacket, nullptr, 0);
    ASSERT_EQ((Bytes{0, 0, 0, 0}), emptyVoice);
    ASSERT_TRUE(ReadGameKitPacketType(emptyVoice.data(), emptyVoice.size(), &type));
    EXPECT_EQ(0u, type);

    // Four different bytes show the byte order, which a type of 0 cannot; the fifth byte is
    // payload and must not affect the type.
    const Bytes typed{0x01, 0x02, 0x03, 0x04, 0xAA};
    ASSERT_TRUE(ReadGameKitPacketType(typed.data(), typed.size(), &type));
    EXPECT_EQ(0x01020304u, type);
    EXPECT_EQ((Bytes{0, 0, 0, 2, 0xAA}), FrameGameKitPacket(2, typed.data() + 4, 1));
}

TEST(GameKitPacket, EmptyParameterTravelsAsTheEmptyString)
{
    const Bytes payload = GameKitPacket("PeerDemoListener", "ShowMessage", "").archivedData();
    EXPECT_EQ(Payload("PeerDemoListener", "ShowMessage", ""), payload);
    // Filled beforehand so that a decoder which skips an empty value, instead of storing it,
    // leaves "not empty" behind.
    GameKitPacket back("x", "y", "not empty");
    EXPECT_EQ("", GameKitPacket::gameKitPacketFromData(payload.data(), payload.size(), &back));
    EXPECT_EQ("", back.parameter);
}

TEST(GameKitPacket, MalformedPayloadsAreRefusedWithoutTouchingTheOutput)
{
    const Bytes good = Payload("PeerDemoListener", "ShowMessage", "1.5");
    // 65,000 still fits the 2-byte length, so the payload is well formed and only the name limit
    // can refuse it.
    const std::string longName(65000, 'a');
    Bytes overlong = Payload("PeerDemoListener", "ShowMessage", "1.5");
    // The last five bytes are the length 0, 3 and the text "1.5", so this changes the high length
    // byte: 0x1003 = 4099. That also exceeds the parameter limit, but the expected reason shows
    // that the bounds are checked first.
    overlong[overlong.size() - 5] = 0x10;  // parameter length 4099 > what is left
    Bytes fourth = Join({Bytes{1, 4}, Bytes(good.begin() + 2, good.end()), Entry("extra", "x")});
    Bytes fourthBehind = Join({good, Entry("extra", "x")});
    struct Case
    {
        const char* name;
        Bytes payload;
        const char* reason;
    };
    // Each case expects one exact reason, which also fixes the order of the checks. A cut after 7
    // bytes leaves 4 of the 10 key bytes and counts as an unexpected key; a cut after 14 leaves
    // one of the two length bytes and counts as truncated. Strings with a NUL pass their length
    // explicitly, and "1\0" "2" is split so that the 2 is not read as part of the octal escape.
    const Case cases[] = {
        {"empty", Bytes{}, "payload truncated"},
        {"version only", Bytes{1}, "payload truncated"},
        {"version 2", Join({Bytes{2}, Bytes(good.begin() + 1, good.end())}), "unknown payload version"},
        {"count 2", Join({Bytes{1, 2}, Bytes(good.begin() + 2, good.end())}), "wrong entry count"},
        {"count 4 with a fourth entry", fourth, "wrong entry count"},
        {"a fourth entry behind three", fourthBehind, "bytes after the last entry"},
        {"cut in a key", Bytes(good.begin(), good.begin() + 7), "unexpected key"},
        {"cut in a length", Bytes(good.begin(), good.begin() + 14), "payload truncated"},
        {"cut in a value", Bytes(good.begin(), good.end() - 1), "value longer than the payload"},
        {"overlong value length", overlong, "value longer than the payload"},
        {"keys swapped", Join({Bytes{1, 3}, Entry("methodName", "m"), Entry("gameObject", "o"), Entry("parameter", "")}),
         "unexpected key"},
        {"key length past the end", Join({Bytes{1, 3, 200}, Text("gameObject")}), "unexpected key"},
        {"trailing byte", Join({good, Bytes{0}}), "bytes after the last entry"},
        {"empty object name", Payload("", "ShowMessage", "1"), "object name length out of range"},
        {"empty method name", Payload("PeerDemoListener", "", "1"), "method name length out of range"},
        {"65,000-byte object name", Payload(longName, "ShowMessage", "1"), "object name length out of range"},
        {"256-byte method name", Payload("o", std::string(256, 'm'), "1"), "method name length out of range"},
        {"4,097-byte parameter", Payload("o", "m", std::string(4097, 'p')), "parameter length out of range"},
        {"NUL in a name", Payload(std::string("Peer\0Demo", 9), "ShowMessage", "1"), "object name is not clean UTF-8"},
        {"NUL in the parameter", Payload("o", "m", std::string("1\0" "2", 3)), "parameter is not clean UTF-8"},
        {"bad UTF-8 lead", Payload("o\xff", "m", ""), "object name is not clean UTF-8"},
        {"overlong UTF-8", Payload("o", "m\xc0\xaf", ""), "method name is not clean UTF-8"},
        {"UTF-8 surrogate", Payload("o", "m", "\xed\xa0\x80"), "parameter is not clean UTF-8"},
        {"UTF-8 cut short", Payload("o", "m", "\xe2\x82"), "parameter is not clean UTF-8"},
    };
    for (const Case& c : cases)
    {
        GameKitPacket out("kept", "kept", "kept");
        EXPECT_EQ(c.reason, GameKitPacket::gameKitPacketFromData(c.payload.data(), c.payload.size(), &out)) << c.name;
        EXPECT_EQ("kept", out.gameObject) << c.name;
    }

    // Limits that still pass, and clean multi-byte text.
    GameKitPacket out;
    // One byte below the refused sizes above: 255 against 256 for a name, 4,096 against 4,097 for
    // the parameter.
    const Bytes atLimits = Payload(std::string(255, 'o'), "m", std::string(4096, 'p'));
    EXPECT_EQ("", GameKitPacket::gameKitPacketFromData(atLimits.data(), atLimits.size(), &out));
    const Bytes accented = Payload("Spieler\xc3\xa4", "m", "\xf0\x9f\x99\x82");
    EXPECT_EQ("", GameKitPacket::gameKitPacketFromData(accented.data(), accented.size(), &out));
}

// archivedData() reports a refusal as an empty result, which cannot be mistaken for a payload
// because a valid one has at least its version and count bytes. Callers must check for it before
// framing, since an empty payload frames without complaint.
TEST(GameKitPacket, MessagesThatMayNotTravelAreNotEncoded)
{
    EXPECT_TRUE(GameKitPacket("", "m", "").archivedData().empty());
    EXPECT_TRUE(GameKitPacket(std::string(65000, 'o'), "m", "").archivedData().empty());
    EXPECT_TRUE(GameKitPacket("o", "m", std::string(4097, 'p')).archivedData().empty());
    EXPECT_TRUE(GameKitPacket("o", std::string("a\0b", 3), "").archivedData().empty());
    EXPECT_FALSE(GameKitPacket("o", "m", std::string(4096, 'p')).archivedData().empty());
}

TEST(GameKitPacket, OnlyListedObjectMethodPairsAreAllowed)
{
    GameKitMessageAllowList list;
    EXPECT_TRUE(list.Allows("PeerDemoListener", "ShowMessage"));
    EXPECT_TRUE(list.Allows("PeerDemoListener", "MoveMarker"));
    EXPECT_FALSE(list.Allows("GameKitManager", "didConnectToPeer"));
    EXPECT_FALSE(list.Allows("PeerDemoListener", "Start"));
    // Object and method are matched as a pair: ShowMessage is listed, but not for this object.
    EXPECT_FALSE(list.Allows("Main Camera", "ShowMessage"));

    // Entries are separated by commas, with a dot between object and method. "bad" has no dot,
    // ".x" no object and "y." no method, so these are dropped and two pairs remain.
    list.SetFromText("Board.Move,bad,.x,y.,Board.Reset");
    ASSERT_EQ(2u, list.Pairs().size());
    EXPECT_TRUE(list.Allows("Board", "Reset"));
    // The new text replaces the built-in pairs instead of adding to them.
    EXPECT_FALSE(list.Allows("PeerDemoListener", "ShowMessage"));
}
