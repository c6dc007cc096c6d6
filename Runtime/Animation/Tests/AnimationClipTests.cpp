/*
 * Checks the stored form of animation clips and what loading makes of it: the exact bytes, the
 * range, the compression of rotation curves, and the handling of damaged data. The tests make
 * clips through the AnimationClips fixture, or lay out bytes by hand with ByteList, then write,
 * read and compare. ByteList calls follow the order of the stored fields, so a change to the
 * clip's layout has to be repeated in them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/FileFormIDConverter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TransferValueSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

namespace
{
typedef KeyframeTpl<Quaternionf> QuaternionKey;

const float kInf = std::numeric_limits<float>::infinity();

// Gives the four components of a key the same slope, which is enough to tell in-slopes from
// out-slopes.
QuaternionKey RotationKey(float time, const Quaternionf& value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    QuaternionKey key = QuaternionKey::At(time, value);
    key.inSlope = Quaternionf(inSlope, inSlope, inSlope, inSlope);
    key.outSlope = Quaternionf(outSlope, outSlope, outSlope, outSlope);
    return key;
}

QuaternionCurve RotationCurve(const std::string& path, const std::vector<QuaternionKey>& keys)
{
    QuaternionCurve record;
    record.path = path;
    record.curve.SetKeys(keys.data(), static_cast<int>(keys.size()));
    return record;
}

std::vector<float> Times(const AnimationCurveQuat& curve)
{
    std::vector<float> times;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        times.push_back(curve.GetKey(i).time);
    return times;
}

// Clips from MakeClip belong to the fixture and stay valid until TearDown destroys them, so a test
// must not destroy one itself.
class AnimationClips : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Made)
            Object::DestroyAndDelete(object);
    }

    AnimationClip& MakeClip(const char* name = "Clip")
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
        clip->SetName(name);
        m_Made.push_back(clip);
        return *clip;
    }

    // Writes the clip and reads the bytes into a new clip (awoken as a load does).
    AnimationClip& RoundTrip(AnimationClip& clip, Bytes* written = nullptr)
    {
        Bytes bytes;
        EXPECT_TRUE(WriteObjectToVector(clip, bytes));
        AnimationClip& copy = MakeClip();
        EXPECT_TRUE(ReadObjectFromVector(copy, bytes));
        // Reading alone does not set the range; Awake does.
        copy.Awake(1);
        if (written != nullptr)
            *written = bytes;
        return copy;
    }

    std::vector<Object*> m_Made;
};

// The clip bodies of the fixture file (written by the serialized-file writer from
// Fixtures/Clips.json), by path ID.
class ClipFixtureFile
{
public:
    // Builds the file from its description in memory, writes it to a temporary folder and opens it
    // again, so that the object table comes from the real reader while the bytes stay at hand in
    // m_Bytes.
    ClipFixtureFile()
    {
        std::string description;
        EXPECT_TRUE(ReadFileToString(description, AnimationFixturePath("Clips.json")));
        std::string error;
        EXPECT_TRUE(BuildSerializedFileFromDescription(description, m_Bytes, error)) << error;
        const std::string path = m_Folder.Path() + "/clips.assets";
        EXPECT_TRUE(WriteBytesToFile(m_Bytes.data(), static_cast<std::uint32_t>(m_Bytes.size()), path));
        EXPECT_TRUE(m_File.OpenFromFile(path, ResourceImageSet(), 16384, 2, 0));
    }

    Bytes Body(int pathID) const
    {
        for (const SerializedObjectEntry& entry : m_File.GetObjectTable())
        {
            // The table's offsets count from the start of the file, so they can be used on m_Bytes
            // directly.
            if (entry.pathID == pathID)
                return Bytes(m_Bytes.begin() + entry.byteStart, m_Bytes.begin() + entry.byteStart + entry.byteSize);
        }
        // An unknown ID fails the test and gives an empty body, so the caller's comparison can
        // still run.
        ADD_FAILURE() << "no object " << pathID;
        return Bytes();
    }

private:
    // Members are destroyed in reverse order, so m_File goes before the folder that holds its
    // file.
    TempFolder m_Folder{"vemta-clips"};
    Bytes m_Bytes;
    SerializedFile m_File;
};

// The fields every fixture clip has after its rotation curves, laid out by hand.
void AppendSharedFixtureFields(ByteList& bytes)
{
    // m_PositionCurves: "Hips", keys (0, 0 0 0) and (1.25, 1 2 3), slopes 0, clamped.
    bytes.Int(1).Int(2);
    bytes.Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    bytes.Float(1.25f).Float(1).Float(2).Float(3).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    // The two wrap codes follow the keys, and the path comes after them.
    bytes.Int(2).Int(2).Text("Hips");
    // m_ScaleCurves: the root, one key (0, 1 1 1).
    bytes.Int(1).Int(1).Float(0).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    bytes.Int(2).Int(2).Text("");
    // m_FloatCurves: "m_Speed" of a script on the root, keys (0, 0) and (1, 1).
    bytes.Int(1).Int(2).Float(0).Float(0).Float(0).Float(0).Float(1).Float(1).Float(0).Float(0).Int(2).Int(2);
    bytes.Text("m_Speed").Text("").Int(114).Int(0).Int(0);
    // m_SampleRate, m_WrapMode, then one event.
    bytes.Float(30).Int(2);
    // The second text is the event's data, which the test below reads back as "left".
    bytes.Int(1).Float(0.5f).Text("Step").Text("left").Int(0).Int(0).Float(1.5f).Int(3).Int(0);
}

TEST_F(AnimationClips, FixtureClipsMatchHandLaidBytesAndWriteBackIdentically)
{
    ClipFixtureFile fixture;

    ByteList compressed;
    compressed.Text("Run").Byte(1).Pad();
    compressed.Int(0);  // no plain rotation curves
    // Times are stored as differences in hundredths of a second and packed from the lowest bit up.
    // 0, 50 and 75 in 7 bits take 21 bits and so 3 bytes: the second byte holds the upper six bits
    // of 50 (25) and the lower two of 75 (3), 25 + 3 x 64 = 0xd9, and the third the rest of 75, 18
    // = 0x12.
    compressed.Int(1).Text("Hips/Spine");
    // m_Times of keys 0, 0.5 and 1.25: steps 0, 50, 75 in 7 bits.
    compressed.Int(3).Int(3).Byte(0x00).Byte(0xd9).Byte(0x12).Pad().Byte(7).Pad();
    // m_Values: three identity rotations, fb f7 df 7f each.
    compressed.Int(3).Int(12);
    // A packed rotation takes four bytes, so the three make up the 12 announced above.
    for (int i = 0; i < 3; ++i)
        compressed.Byte(0xfb).Byte(0xf7).Byte(0xdf).Byte(0x7f);
    // m_Slopes: 4n = 12 zero slopes (in = out), range 0, 6 bits each.
    compressed.Int(12).Float(0).Float(0).Int(9);
    // 12 slopes of 6 bits are 72 bits, or 9 bytes.
    for (int i = 0; i < 9; ++i)
        compressed.Byte(0);
    compressed.Pad().Byte(6).Pad();
    // The wrap codes, which a compressed record keeps unpacked at its end.
    compressed.Int(2).Int(2);
    AppendSharedFixtureFields(compressed);
    EXPECT_EQ(compressed.bytes, fixture.Body(2));

    ByteList plain;
    plain.Text("Walk").Byte(0).Pad();
    plain.Int(1).Int(2);
    // A rotation key takes 13 floats: the time, then four each for value, in-slope and out-slope.
    // This one is the identity at 0 s.
    plain.Float(0).Float(0).Float(0).Float(0).Float(1).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    // The second key, at 1 s, is a quarter turn about y: sine and cosine of 45 degrees are both
    // 0.7071. Its slopes follow in the next line.
    plain.Float(1).Float(0).Float(0.70710677f).Float(0).Float(0.70710677f);
    plain.Float(0).Float(0.5f).Float(0).Float(0).Float(0).Float(0.5f).Float(0).Float(0);
    plain.Int(2).Int(1).Text("Hips/Spine");
    plain.Int(0);  // no compressed rotation curves
    AppendSharedFixtureFields(plain);
    EXPECT_EQ(plain.bytes, fixture.Body(1));

    // Reading and writing back must not change a byte, for the compressed clip as well: unpacked
    // and packed again, its values have to land on the same steps.
    for (int pathID : {1, 2})
    {
        AnimationClip& clip = MakeClip();
        ASSERT_TRUE(ReadObjectFromVector(clip, fixture.Body(pathID))) << pathID;
        Bytes written;
        ASSERT_TRUE(WriteObjectToVector(clip, written));
        EXPECT_EQ(fixture.Body(pathID), written) << pathID;
    }

    // The compressed clip reads as plain curves: times, identity rotations, the rest as stored.
    AnimationClip& run = MakeClip();
    ASSERT_TRUE(ReadObjectFromVector(run, fixture.Body(2)));
    run.Awake(1);
    ASSERT_EQ(1u, run.GetRotationCurves().size());
    const AnimationCurveQuat& rotation = run.GetRotationCurves()[0].curve;
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.25f}), Times(rotation));
    // The packed form has no exact zero for x: the closest step is 255 / 255.5 - 1, about -0.002.
    // That is why w is compared with a tolerance as well.
    EXPECT_FLOAT_EQ(static_cast<float>(255.0 / 255.5 - 1.0), rotation.GetKey(1).value.x);
    EXPECT_NEAR(1.0f, rotation.GetKey(1).value.w, 1e-5f);
    EXPECT_EQ("Hips/Spine", run.GetRotationCurves()[0].path);
    // The last position key, at 1.25 s, sets the end; the float curve ends at 1 s and the event
    // lies at 0.5 s.
    EXPECT_EQ(std::make_pair(0.0f, 1.25f), run.GetRange());
    EXPECT_EQ(2, run.GetWrapMode());
    ASSERT_EQ(1u, run.GetEvents().size());
    EXPECT_EQ("left", run.GetEvents()[0].data);
}

TEST_F(AnimationClips, RangesCoverCurvesAndEvents)
{
    AnimationClip& empty = MakeClip();
    empty.Awake(1);
    // With neither curves nor events the range falls back to 0 to 1.
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), empty.GetRange());

    AnimationClip& lone = MakeClip();
    AnimationEvent event;
    event.time = 2.0f;
    lone.GetEvents().push_back(event);
    lone.Awake(1);
    // A single event gives a range without length, not one that starts at 0.
    EXPECT_EQ(std::make_pair(2.0f, 2.0f), lone.GetRange());

    AnimationClip& mixed = MakeClip();
    mixed.GetRotationCurves().push_back(RotationCurve("a", {RotationKey(0, Quaternionf()), RotationKey(1, Quaternionf())}));
    Vector3Curve position;
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>::At(0.5f, Vector3f()), KeyframeTpl<Vector3f>::At(3.0f, Vector3f())};
    position.curve.SetKeys(keys, 2);
    mixed.GetPositionCurves().push_back(position);
    mixed.GetScaleCurves().push_back(Vector3Curve());  // no keys: contributes nothing
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), mixed.GetRange());  // not awoken yet
    mixed.Awake(1);
    // The start comes from the rotation curve, the end from the position curve.
    EXPECT_EQ(std::make_pair(0.0f, 3.0f), mixed.GetRange());
}

TEST_F(AnimationClips, CompressionQuantisesTimesAndSlopesAndKeepsWrapCodesAndPaths)
{
    AnimationClip& clip = MakeClip("Quantised");
    clip.SetCompressed(true);
    const Quaternionf turn = AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 1.0f);
    // In-slope and out-slope agree at each key of this curve, so one number can stand for both.
    QuaternionCurve same = RotationCurve("same", {RotationKey(0, Quaternionf(), 1.0f, 1.0f),
                                                  RotationKey(0.123f, turn, -2.0f, -2.0f),
                                                  RotationKey(0.53f, Quaternionf(), 0.5f, 0.5f)});
    same.curve.SetPreInfinity(CurveWrap::kRepeat);
    same.curve.SetPostInfinity(CurveWrap::kPingPong);
    // The last key has different slopes, 2 and -3, so the record has to store in-slopes and
    // out-slopes separately for the whole curve.
    QuaternionCurve differ = RotationCurve("differ", {RotationKey(0, Quaternionf(), 1.0f, 1.0f),
                                                      RotationKey(1, turn, 2.0f, -3.0f)});
    QuaternionCurve single = RotationCurve("single", {RotationKey(0, turn)});
    clip.GetRotationCurves() = {same, differ, single};

    std::vector<CompressedAnimationCurve> records;
    AnimationClip::CompressRotationCurves(clip, records);
    ASSERT_EQ(3u, records.size());
    // Four components for each of 3 keys make 12; the curve below needs 8 for each of 2 keys,
    // which makes 16.
    EXPECT_EQ(12u, records[0].m_Slopes.GetNumItems());  // 4n: every out-slope equals its in-slope
    EXPECT_EQ(16u, records[1].m_Slopes.GetNumItems());  // 8n
    EXPECT_EQ(1u, records[2].m_Times.GetNumItems());
    // A lone key at 0 has only the time difference 0, which needs no bits at all.
    EXPECT_EQ(0, records[2].m_Times.GetBitSize());

    Bytes written;
    AnimationClip& copy = RoundTrip(clip, &written);
    ASSERT_EQ(3u, copy.GetRotationCurves().size());
    const AnimationCurveQuat& first = copy.GetRotationCurves()[0].curve;
    // 0.123 s is truncated to 0.12, not rounded; 0.53 survives float rounding.
    EXPECT_EQ((std::vector<float>{0.0f, 0.12f, 0.53f}), Times(first));
    EXPECT_EQ(CurveWrap::kRepeat, first.GetPreInfinity());
    EXPECT_EQ(CurveWrap::kPingPong, first.GetPostInfinity());
    EXPECT_EQ("differ", copy.GetRotationCurves()[1].path);
    // The slopes of the first curve lie between -2 and 1, those of the second between -3 and 2.
    // There one step is 5/63, about 0.08, which is why its tolerance is wider.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(turn[c], first.GetKey(1).value[c], 0.003f);
        // Slopes: 6 bits over the common range of -2..1 (one step is 3/63).
        EXPECT_NEAR(-2.0f, first.GetKey(1).inSlope[c], 0.05f);
        // Both are read from the same stored number, so they match exactly and not just closely.
        EXPECT_EQ(first.GetKey(1).inSlope[c], first.GetKey(1).outSlope[c]);
        EXPECT_NEAR(2.0f, copy.GetRotationCurves()[1].curve.GetKey(1).inSlope[c], 0.1f);
        EXPECT_NEAR(-3.0f, copy.GetRotationCurves()[1].curve.GetKey(1).outSlope[c], 0.1f);
    }
    EXPECT_EQ((std::vector<float>{0.0f}), Times(copy.GetRotationCurves()[2].curve));

    // The written clip has an empty plain vector and three compressed records; writing the copy
    // again gives the same bytes (quantised values stay on their grid).
    ByteList header;
    header.Text("Quantised").Byte(1).Pad().Int(0).Int(3);
    // Compares only the beginning of the written bytes, up to the count of compressed records.
    EXPECT_TRUE(std::equal(header.bytes.begin(), header.bytes.end(), written.begin()));
    Bytes again;
    // The copy is still marked as compressed, since that flag is stored with the clip.
    ASSERT_TRUE(WriteObjectToVector(copy, again));
    EXPECT_EQ(written, again);

    // A plain clip writes no compressed records.
    clip.SetCompressed(false);
    // Compressing worked on records of its own and left the clip's curves alone, so 0.123 comes
    // back in full here.
    AnimationClip& plainCopy = RoundTrip(clip);
    EXPECT_EQ((std::vector<float>{0.0f, 0.123f, 0.53f}), Times(plainCopy.GetRotationCurves()[0].curve));
}

// A key whose out-slope is +infinity holds its value up to the next key (a step). Compression keeps
// steps as steps, in every component or in one, beside finite slopes that keep their values.
TEST_F(AnimationClips, CompressionKeepsStepsAsSteps)
{
    const Quaternionf turn = AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 1.0f);
    // -1 puts the step in all four components; 0 and 3 put it in the first or the last alone,
    // beside finite slopes in the others.
    for (int stepping : {-1, 0, 3})
    {
        SCOPED_TRACE(stepping < 0 ? std::string("every component") : "component " + std::to_string(stepping));
        QuaternionKey first = RotationKey(0, Quaternionf(), 0.0f, 0.0f);
        for (int c = 0; c < 4; ++c)
        {
            if (stepping < 0 || c == stepping)
                first.outSlope[c] = kInf;
        }
        AnimationClip& clip = MakeClip("Steps");
        clip.SetCompressed(true);
        // The second key has finite slopes on both sides, -2 and 1.5, which must not suffer from
        // the infinity at the first key.
        clip.GetRotationCurves() = {RotationCurve("a", {first, RotationKey(1, turn, -2.0f, 1.5f)})};
        AnimationClip& copy = RoundTrip(clip);
        ASSERT_EQ(1u, copy.GetRotationCurves().size());
        AnimationCurveQuat& curve = copy.GetRotationCurves()[0].curve;
        ASSERT_EQ(2, curve.GetKeyCount());
        // Halfway between the keys an ordinary curve would have moved towards the turn; a step
        // still has the first key's value.
        const Quaternionf held = curve.Evaluate(0.5f);
        for (int c = 0; c < 4; ++c)
        {
            // Compared with the copy's own key, since packing may already have moved the value a
            // little. The next check ties it to the original identity.
            EXPECT_EQ(curve.GetKey(0).value[c], held[c]) << c;
            EXPECT_NEAR(c == 3 ? 1.0f : 0.0f, held[c], 0.003f) << c;
            if (stepping < 0 || c == stepping)
            {
                EXPECT_EQ(kInf, curve.GetKey(0).outSlope[c]) << c;
            }
            else
            {
                EXPECT_NEAR(0.0f, curve.GetKey(0).outSlope[c], 0.05f) << c;
            }
            EXPECT_NEAR(-2.0f, curve.GetKey(1).inSlope[c], 0.05f) << c;
            EXPECT_NEAR(1.5f, curve.GetKey(1).outSlope[c], 0.05f) << c;
        }
    }
}

TEST_F(AnimationClips, NegativeKeyTimesAreShiftedAndReportedOnce)
{
    AnimationClip& clip = MakeClip("Early");
    clip.SetCompressed(true);
    // Each curve is shifted by its own first time: a by 0.5 s and b by 2 s, so both start at 0 and
    // keep the distance between their keys.
    clip.GetRotationCurves() = {RotationCurve("a", {RotationKey(-0.5f, Quaternionf()), RotationKey(0.5f, Quaternionf())}),
                                RotationCurve("b", {RotationKey(-2.0f, Quaternionf()), RotationKey(0, Quaternionf())})};
    // Has to be in place before the round trip, since the message comes from the compression
    // during writing.
    ScopedLogCapture log;
    AnimationClip& copy = RoundTrip(clip);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), Times(copy.GetRotationCurves()[0].curve));
    EXPECT_EQ((std::vector<float>{0.0f, 2.0f}), Times(copy.GetRotationCurves()[1].curve));
    const std::string message = "Animation Clip Early contains negative time keys. This may cause your animation to "
                                "look wrong, as negative time keys are not supported in compressed animation clips!";
    // Both curves have a negative time, but the clip is reported once.
    ASSERT_EQ(1u, log.CountContaining("negative time keys"));
    const CapturedLogEntry entry = log.Entries()[0];
    EXPECT_EQ(message, entry.message);
    EXPECT_EQ(kLogModeLog, entry.mode);
    // The line, file and object reported with the message are checked as well as its text.
    EXPECT_EQ(994, entry.line);
    EXPECT_EQ("Runtime/Animation/AnimationClip", entry.file);
    // The ID is that of the clip being written, not of the copy read from it.
    EXPECT_EQ(clip.GetInstanceID(), entry.instanceID);
}

// A compressed record laid out by hand: counts, data sizes and bit sizes as given.
struct DamagedRecord
{
    // Also decides the outcome: the case called "intact" is the one expected to keep its keys, so
    // renaming it changes the test.
    const char* name;
    // Counts, data sizes and bit sizes are given separately so that they can contradict each
    // other.
    int times;
    int timeBytes;
    int timeBits;
    int values;
    int valueBytes;
    int slopes;
    int slopeBytes;
    int slopeBits;
    float slopeRange = 1.0f;
    float slopeStart = 0.0f;
};

TEST_F(AnimationClips, DamagedCompressedRecordsAreLoggedAndLeftEmpty)
{
    // In the intact record 2 times of 1 bit fit in 1 byte, 2 rotations take 2 x 4 = 8 bytes, and 4
    // x 2 = 8 slopes of 6 bits take 48 bits, or 6 bytes. Most other cases change one of these: 2
    // times of 9 bits need 3 bytes but get 1, and 16 slopes of 6 bits need 12 but get 11. The huge
    // count, multiplied by four bytes a rotation, does not fit in 32 bits, so it also tries the
    // size calculation itself.
    const DamagedRecord cases[] = {
        {"intact", 2, 1, 1, 2, 8, 8, 6, 6},
        {"more rotations than times", 2, 1, 1, 3, 12, 8, 6, 6},
        {"fewer rotations than times", 3, 1, 1, 2, 8, 12, 9, 6},
        {"slopes neither 4n nor 8n", 2, 1, 1, 2, 8, 5, 4, 6},
        {"time bits above 32", 2, 9, 40, 2, 8, 8, 6, 6},
        {"slope bits above 32", 2, 1, 1, 2, 8, 8, 64, 33},
        {"time data too short", 2, 1, 9, 2, 8, 8, 6, 6},
        {"rotation data too short", 2, 1, 1, 2, 7, 8, 6, 6},
        {"slope data too short", 2, 1, 1, 2, 8, 16, 11, 6},
        {"a huge count without data", 0x7fffffff, 0, 0, 0x7fffffff, 0, 0, 0, 6},
        {"infinite slope range", 2, 1, 1, 2, 8, 8, 6, 6, kInf, 0.0f},
        {"slope range NaN", 2, 1, 1, 2, 8, 8, 6, 6, std::nanf(""), 0.0f},
        {"infinite slope start", 2, 1, 1, 2, 8, 8, 6, 6, 1.0f, -kInf},
    };
    for (const DamagedRecord& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteList bytes;
        bytes.Text("Broken").Byte(1).Pad().Int(0).Int(2);
        // A damaged record, then an intact one.
        bytes.Text("bad");
        bytes.Int(c.times).Int(c.timeBytes);
        // With one bit a time, 0x02 reads from the lowest bit as the steps 0 and 1, which puts the
        // keys at 0 and 0.01 s.
        for (int i = 0; i < c.timeBytes; ++i)
            bytes.Byte(0x02);
        bytes.Pad().Byte(static_cast<std::uint8_t>(c.timeBits)).Pad();
        bytes.Int(c.values).Int(c.valueBytes);
        // Repeats the four bytes of the packed identity rotation, cut short where a case asks for
        // fewer.
        for (int i = 0; i < c.valueBytes; ++i)
            bytes.Byte(i % 4 == 0 ? 0xfb : i % 4 == 1 ? 0xf7 : i % 4 == 2 ? 0xdf : 0x7f);
        bytes.Pad();
        bytes.Int(c.slopes).Float(c.slopeRange).Float(c.slopeStart).Int(c.slopeBytes);
        for (int i = 0; i < c.slopeBytes; ++i)
            bytes.Byte(0);
        bytes.Pad().Byte(static_cast<std::uint8_t>(c.slopeBits)).Pad().Int(2).Int(2);
        // One key at 0 without time data, one rotation of 4 bytes, and 4 slopes of 6 bits in 3
        // bytes.
        bytes.Text("good").Int(1).Int(0).Pad().Byte(0).Pad().Int(1).Int(4).Byte(0xfb).Byte(0xf7).Byte(0xdf).Byte(0x7f);
        bytes.Int(4).Float(0).Float(0).Int(3).Byte(0).Byte(0).Byte(0).Pad().Byte(6).Pad().Int(2).Int(2);
        // No position, scale or float curves, then the sample rate, the wrap mode and no events.
        bytes.Int(0).Int(0).Int(0).Float(60).Int(0).Int(0);

        AnimationClip& clip = MakeClip();
        ScopedLogCapture log;
        // A damaged record does not make the read fail; the clip loads with the rest of its data.
        ASSERT_TRUE(ReadObjectFromVector(clip, bytes.bytes));
        const bool intact = std::string(c.name) == "intact";
        ASSERT_EQ(2u, clip.GetRotationCurves().size());
        // The damaged curve keeps its place and its path but has no keys.
        EXPECT_EQ(intact ? 2 : 0, clip.GetRotationCurves()[0].curve.GetKeyCount());
        EXPECT_EQ("bad", clip.GetRotationCurves()[0].path);
        // The record after the damaged one comes out whole, so the reader has stepped over exactly
        // the bytes that the damaged one announced.
        EXPECT_EQ(1, clip.GetRotationCurves()[1].curve.GetKeyCount());
        EXPECT_EQ(intact ? 0u : 1u, log.CountContaining(
                                        "The animation clip 'Broken' in \"MemoryStream\" has damaged compressed "
                                        "rotation curves; they were left without keys."));
    }
}

TEST_F(AnimationClips, ReadsThatRunOutOfBytesNameTheClipAndTheFile)
{
    AnimationClip& source = MakeClip("Cut");
    source.GetRotationCurves().push_back(RotationCurve("a", {RotationKey(0, Quaternionf()), RotationKey(1, Quaternionf())}));
    Bytes bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));
    // Only the tail is cut. The name stands first in the stored bytes, so it has been read by the
    // time they run out and the message can give it.
    bytes.resize(bytes.size() - 30);
    AnimationClip& clip = MakeClip();
    ScopedLogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(clip, bytes));
    EXPECT_TRUE(log.Contains("The animation clip 'Cut' in \"MemoryStream\" is damaged."));
}

struct HookCall
{
    // Null when the hook is told of the clip's destruction.
    AnimationClip* clip;
    int awakeMode;
};
// The hook is a plain function without a context of its own, so its calls are collected in a
// global that the test clears first.
std::vector<HookCall> gHookCalls;
void RecordHook(AnimationClip* clip, IntrusiveList&, int awakeMode)
{
    gHookCalls.push_back({clip, awakeMode});
}

TEST_F(AnimationClips, UsersHearOfReloadsAndOfDestruction)
{
    gHookCalls.clear();
    AnimationClip::SetClipUsersHook(&RecordHook);
    // Not made with MakeClip, because the test destroys the clip itself and TearDown would destroy
    // it a second time.
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
    clip->Awake(3);
    Object::DestroyAndDelete(clip);
    // Puts the regular hook back before the checks: a failed ASSERT leaves the test at once, and
    // later tests would go on calling RecordHook.
    AnimationState::InstallClipChangedHook();
    ASSERT_EQ(2u, gHookCalls.size());
    // The clip is already destroyed, so its address is compared but not followed.
    EXPECT_EQ(clip, gHookCalls[0].clip);
    EXPECT_EQ(3, gHookCalls[0].awakeMode);
    EXPECT_EQ(nullptr, gHookCalls[1].clip);
}

TEST_F(AnimationClips, TypeTreeDescribesBothRotationForms)
{
    // A fresh clip without curves is enough: both rotation vectors are described whatever the clip
    // holds.
    AnimationClip& clip = MakeClip();
    TypeTree tree;
    GenerateTypeTree(clip, tree);
    EXPECT_EQ("AnimationClip", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name);
    // The order matters as much as the names, since it is the order in which the fields stand in
    // the bytes laid out by hand above.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Compressed", "m_RotationCurves", "m_CompressedRotationCurves",
                                        "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_SampleRate",
                                        "m_WrapMode", "m_Events"}),
              fields);
}
}  // namespace
