#pragma once
// The stored form of a rotation curve in a compressed clip: key times in 1/100-second steps,
// rotations as 32-bit packed quaternions, slopes as 6-bit values over the curve's own slope
// range. A clip packs its rotation curves when it is written and unpacks them when it is read;
// in memory it only ever holds ordinary rotation curves.

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"

struct QuaternionCurve;

struct CompressedAnimationCurve
{
    PackedBitVectorInt m_Times;     // per key, its time minus the previous key's, in 1/100 s
    PackedBitVectorQuat m_Values;   // per key, its rotation
    PackedBitVectorFloat m_Slopes;  // all in-slopes, then all out-slopes unless they are the same
    CurveWrap m_PreInfinity = CurveWrap::kPingPong;
    CurveWrap m_PostInfinity = CurveWrap::kPingPong;
    std::string m_Path;

    static void Compress(QuaternionCurve& source, CompressedAnimationCurve& target);
    // False, with the target's curve left empty, when the record's vectors do not describe the
    // same keys (n times, n rotations, 4n or 8n slopes) or do not hold their items.
    static bool Decompress(const CompressedAnimationCurve& source, QuaternionCurve& target);

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
