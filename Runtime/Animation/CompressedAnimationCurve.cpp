#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationClipRecords.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
typedef KeyframeTpl<Quaternionf> QuaternionKey;

// Slopes are quantised to 6 bits over the range of the finite ones. A step (a slope of
// +infinity) has no place in that range: the slopes of a curve with steps take one more bit, and
// their top code stands for the step. Stored clips always had 6 bits, so they never mean a step.
const int kSlopeBits = 6;
const int kSlopeBitsWithSteps = 7;
const float kStep = std::numeric_limits<float>::infinity();

float StepsToTime(std::uint32_t steps)
{
    return static_cast<float>(static_cast<double>(steps) * 0.01);
}

// Whole 1/100 s steps of a non-negative time, truncated; NaN gives 0 and times beyond the 32-bit
// range hold at its end. A time that is a step's decoded time (a key read from a compressed clip)
// keeps that step rather than falling to the one below through float rounding.
std::uint32_t TimeSteps(float time)
{
    const float scaled = time * 100.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 4294967295.0f)
        return 0xFFFFFFFFu;
    std::uint32_t steps = static_cast<std::uint32_t>(scaled);
    if (steps < 0xFFFFFFFFu && StepsToTime(steps + 1) <= time)
        ++steps;
    return steps;
}

// Replaces each step by the value one code above the finite slopes and anything else that is not
// finite (-infinity, NaN: no slope to keep) by the lowest finite slope; the bit size to pack with.
int PrepareSlopesForPacking(std::vector<float>& slopes, size_t count)
{
    bool steps = false;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < count; ++i)
    {
        const float slope = slopes[i];
        steps = steps || slope == kStep;
        if (std::isfinite(slope))
        {
            lowest = std::min(lowest, slope);
            highest = std::max(highest, slope);
        }
    }
    if (lowest > highest)
        lowest = highest = 0.0f;
    const int finiteCodes = (1 << kSlopeBitsWithSteps) - 1;
    const float stepValue = highest + std::max((highest - lowest) / static_cast<float>(finiteCodes - 1), 1.0f);
    for (size_t i = 0; i < count; ++i)
    {
        if (steps && slopes[i] == kStep)
            slopes[i] = stepValue;
        else if (!std::isfinite(slopes[i]))
            slopes[i] = lowest;
    }
    return steps ? kSlopeBitsWithSteps : kSlopeBits;
}

// Slopes unpacked from a vector packed with steps: the top code turns back into a step.
void RestoreSteps(const PackedBitVectorFloat& packed, std::vector<float>& slopes)
{
    if (packed.GetBitSize() != kSlopeBitsWithSteps)
        return;
    const float topCodes = static_cast<float>((1u << kSlopeBitsWithSteps) - 1);
    const float belowTop = packed.GetStart() + packed.GetRange() * ((topCodes - 0.5f) / topCodes);
    for (float& slope : slopes)
    {
        if (slope > belowTop)
            slope = kStep;
    }
}

bool SameSlopes(const QuaternionKey& key)
{
    for (int c = 0; c < 4; ++c)
    {
        if (key.inSlope[c] != key.outSlope[c])
            return false;
    }
    return true;
}
}  // namespace

void CompressedAnimationCurve::Compress(QuaternionCurve& source, CompressedAnimationCurve& target)
{
    const AnimationCurveQuat::KeyframeContainer& keys = source.curve.GetKeys();
    const int n = static_cast<int>(keys.size());

    // Times: each key's step count truncated from its own time (shifted so that the earliest time
    // is at least 0), stored as the increase over the previous key's.
    float earliest = 0.0f;
    for (const QuaternionKey& key : keys)
        earliest = std::min(earliest, key.time);
    std::vector<std::uint32_t> deltas(n);
    std::uint32_t previous = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t steps = TimeSteps(keys[i].time - earliest);
        deltas[i] = steps - previous;
        previous = steps;
    }
    target.m_Times.PackInts(deltas.data(), n);

    std::vector<Quaternionf> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = keys[i].value;
    target.m_Values.PackQuats(values.data(), n);

    std::vector<float> slopes(8 * static_cast<size_t>(n));
    bool outEqualsIn = true;
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            slopes[4 * i + c] = keys[i].inSlope[c];
            slopes[4 * n + 4 * i + c] = keys[i].outSlope[c];
        }
        outEqualsIn = outEqualsIn && SameSlopes(keys[i]);
    }
    const size_t slopeCount = outEqualsIn ? 4 * static_cast<size_t>(n) : 8 * static_cast<size_t>(n);
    const int slopeBits = PrepareSlopesForPacking(slopes, slopeCount);
    target.m_Slopes.PackFloats(slopes.data(), static_cast<int>(slopeCount), slopeBits, false);

    target.m_PreInfinity = source.curve.GetPreInfinity();
    target.m_PostInfinity = source.curve.GetPostInfinity();
    target.m_Path = source.path;
}

bool CompressedAnimationCurve::Decompress(const CompressedAnimationCurve& source, QuaternionCurve& target)
{
    AnimationCurveQuat::KeyframeContainer& keys = target.curve.GetKeys();
    keys.clear();
    target.curve.InvalidateCache();
    target.path = source.m_Path;

    // Every key needs its time, its rotation and its slopes. The rotations take 4 bytes each in
    // the data, which bounds the key count by the bytes read.
    const std::uint64_t n = source.m_Times.GetNumItems();
    const std::uint64_t slopeCount = source.m_Slopes.GetNumItems();
    if (source.m_Values.GetNumItems() != n || (slopeCount != 4 * n && slopeCount != 8 * n) ||
        !source.m_Times.IsValid() || !source.m_Values.IsValid() || !source.m_Slopes.IsValid())
        return false;
    // Our packer never writes a range or start that is not finite; they would unpack to NaN.
    if (slopeCount != 0 && !(std::isfinite(source.m_Slopes.GetRange()) && std::isfinite(source.m_Slopes.GetStart())))
        return false;

    std::vector<std::uint32_t> deltas(n);
    std::vector<Quaternionf> values(n);
    std::vector<float> slopes(slopeCount);
    if (!source.m_Times.UnpackInts(deltas.data()) || !source.m_Values.UnpackQuats(values.data()) ||
        !source.m_Slopes.UnpackFloats(slopes.data()))
        return false;
    RestoreSteps(source.m_Slopes, slopes);

    keys.resize(n);
    std::uint32_t steps = 0;
    const std::uint64_t outOffset = slopeCount == 8 * n ? 4 * n : 0;
    for (std::uint64_t i = 0; i < n; ++i)
    {
        steps += deltas[i];
        QuaternionKey& key = keys[i];
        key.time = StepsToTime(steps);
        key.value = values[i];
        for (int c = 0; c < 4; ++c)
        {
            key.inSlope[c] = slopes[4 * i + c];
            key.outSlope[c] = slopes[outOffset + 4 * i + c];
        }
    }
    target.curve.SetPreInfinity(source.m_PreInfinity);
    target.curve.SetPostInfinity(source.m_PostInfinity);
    return true;
}

template <class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

template void CompressedAnimationCurve::Transfer(TypeTreeTransfer&);
template void CompressedAnimationCurve::Transfer(BinaryWriteTransfer&);
template void CompressedAnimationCurve::Transfer(BinaryReadTransfer&);
template void CompressedAnimationCurve::Transfer(PPtrRemapTransfer&);
