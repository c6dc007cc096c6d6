#pragma once
// What an animation clip holds: curve records that name their target by a transform path (and,
// for float curves, a component class, attribute and script), and events that call a script
// method at a time. The identifier hash of a curve record is not stored; curve binding computes
// it on first use.

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/PPtr.h"

class AnimationState;
class MonoScript;

struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct FloatCurve
{
    std::string path;
    std::string attribute;
    std::int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    std::int32_t intParameter = 0;
    std::int32_t messageOptions = 0;
    // The state firing the event while a script holds it; not stored.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
