#pragma once
// Curve binding: a clip names what it animates by a transform path, a class ID and an attribute
// (and a script for script fields); binding turns those names into direct addresses once, so
// that sampling writes values without any lookup. One BoundCurve exists per distinct target of a
// component; SampleAnimation applies one clip at one time to a hierarchy with the same rules.

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
class Component;
class GameObject;
class MonoScript;
class Object;
class Transform;

// What a bound curve writes.
enum BoundCurveKind : std::int32_t
{
    kUnbound = 0,
    kBindFloat = 1,
    kBindLocalRotation = 2,
    kBindLocalPosition = 3,
    kBindLocalScale = 4,
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColorComponent = 7,
    kBindTextureRotation = 8,
    kBindTextureScaleOffset = 9,
};

inline bool IsMaterialKind(int kind)
{
    return kind >= kBindMaterialFloat;
}

// Transform channels that receive curves (the "OnTransformChanged" mask bits).
enum AnimatedChannel : std::uint32_t
{
    kAnimatesPosition = 1,
    kAnimatesRotation = 2,
    kAnimatesScale = 8,
    kAnimatedInFixedStep = 16,
};

// The class IDs binding treats specially.
enum
{
    kTransformClassID = 4,
    kMaterialPropertyClassID = 21,
    kRendererClassID = 25,
    kScriptClassID = 114,
};

// What a clip's curve record holds.
enum CurveValueType : std::int32_t
{
    kFloatValues = 0,
    kVectorValues = 1,
    kRotationValues = 2,
};

// The values a bound kind takes: rotations, vectors (position and scale) or single floats.
CurveValueType ValueTypeOfKind(int kind);

// The key of one animated target.
struct CurveIdentifier
{
    const char* path;
    std::int32_t classID;
    const char* attribute;
    MonoScript* script;
    std::uint32_t hash;
    // A target binds only records whose values it takes: a float record never reaches a vector.
    CurveValueType valueType = kFloatValues;

    // ElfHash(path) ^ ElfHash(attribute) ^ classID, never 0 or 1 (the map's reserved keys).
    void ComputeHash();
    bool operator==(const CurveIdentifier& other) const;
};

std::uint32_t ElfHash(const char* text);

struct BoundCurve
{
    // The animated value; unused for material kinds.
    void* value = nullptr;
    std::int32_t kind = kUnbound;
    // Material kinds: the BoundMaterial entry, the shader property (kept whole) and the colour,
    // vector or texture component 0..3.
    std::int32_t materialIndex = 0;
    std::int32_t propertyID = 0;
    std::int32_t component = 0;
    // Bit i: blend-list state i has a curve for this target.
    std::uint32_t stateMask = 0;
    // The transform, component, script or renderer that holds the value.
    Object* target = nullptr;
};

// A renderer's material slot that material curves write.
struct BoundMaterial
{
    std::int32_t materialIndex;
    Component* renderer;
};

// What one identifier binds to under a root transform: the address and kind, the object holding
// it and, for material kinds, the material slot, property and component.
struct CurveBindingResult
{
    void* value = nullptr;
    int kind = kUnbound;
    Object* target = nullptr;
    int materialIndex = 0;
    int propertyID = 0;
    int component = 0;
};
// False when the path, the component or the attribute does not resolve (a material slot index
// beyond any renderer's slots included), or when the target does not take the identifier's values.
bool BindCurve(const CurveIdentifier& identifier, Transform& root, CurveBindingResult& result);
bool BindCurveAttribute(int classID, Object& target, const char* attribute, CurveBindingResult& result);

// The material a bound material curve writes: the renderer's slot made unique to it, or null when
// the slot is not below the renderer's material count.
Object* GetBoundMaterial(const BoundMaterial& material);
// Writes s through a material kind.
void ApplyMaterialCurve(const BoundCurve& curve, Object& material, float value);
// Writes one bound float or bool value (s > 0.001 or below -0.001 is true).
void WriteBoundFloat(const BoundCurve& curve, float value);

// Samples one clip at one time (wrapped by the wrap mode) onto the game object's hierarchy.
void SampleAnimation(GameObject& go, AnimationClip& clip, float time, int wrapMode);
