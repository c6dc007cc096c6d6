/*
 * Connects the curves of animation clips to the memory or material properties they drive. Each
 * clip record becomes an identifier of path, class, attribute and script; equal identifiers from
 * different clips share one index, which then selects the same curve in the component's bound
 * curves and in the curve array of each state. Binding walks from the root transform to the
 * component and then to the field, and leaves raw pointers behind, so destruction of a bound
 * component drops all bindings and marks them for rebuilding. A clip can also be sampled directly
 * onto a game object, binding each curve for that one call and keeping nothing.
 */
#include "Runtime/Animation/AnimationBinding.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sparsehash/dense_hash_map>

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRenderingHooks.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/NotificationManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Bool fields stored as a byte carry this meta flag in type trees.
const TransferMetaFlags kByteIsBooleanFlag = 0x100;
// Material indices beyond this are not slots of any renderer.
const int kMaxMaterialIndex = 1 << 20;

// Declared as arrays rather than pointers because ChannelOfAttribute takes their sizeof.
// Identifiers store these addresses without copying, which works because the arrays live as long
// as the program.
const char kLocalPosition[] = "m_LocalPosition";
const char kLocalRotation[] = "m_LocalRotation";
const char kLocalScale[] = "m_LocalScale";

// Type trees of native classes, generated once per class for the rest of the program.
TypeTree* GetCachedTypeTree(Object& object)
{
    // The tree made from the first object of a class serves every later object of that class ID,
    // so only names, types and byte positions may be read from it, not anything about one
    // instance.
    static std::map<int, std::unique_ptr<TypeTree> > cache;
    std::unique_ptr<TypeTree>& tree = cache[object.GetClassID()];
    if (!tree)
    {
        tree.reset(new TypeTree());
        GenerateTypeTree(object, *tree);
    }
    return tree.get();
}

// The node at a '.'-separated field path below root; null when a component matches no child.
const TypeTree* FindNodeByPath(const TypeTree& root, const char* attribute)
{
    // Descends one level per path part. For "a.b" the first pass compares one character and finds
    // child "a", the second finds "b" below it and stops because no dot is left.
    const TypeTree* node = &root;
    const char* part = attribute;
    while (node != nullptr)
    {
        const char* dot = std::strchr(part, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - part) : std::strlen(part);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            // Comparing the sizes first keeps a mere prefix from matching: the part "m_Color" does
            // not select a child named "m_ColorScale".
            if (child.m_Name.size() == length && child.m_Name.compare(0, length, part, length) == 0)
            {
                found = &child;
                break;
            }
        }
        node = found;
        if (dot == nullptr)
            break;
        part = dot + 1;
    }
    return node;
}

// Binds a float or bool member of a native object by adding its type tree offset to the object's
// address. Any other type is refused, since WriteBoundFloat can store only those two.
bool BindNativeField(Object& target, const char* attribute, CurveBindingResult& result)
{
    const TypeTree* node = FindNodeByPath(*GetCachedTypeTree(target), attribute);
    // A negative byte position cannot be turned into an address inside the object, so such a node
    // counts as not found.
    if (node == nullptr || node->m_BytePosition < 0)
        return false;
    int kind = kUnbound;
    if (node->m_Type == "float")
        kind = kBindFloat;
    else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & kByteIsBooleanFlag) != 0))
        kind = kBindBool;
    else
        return false;
    result.value = reinterpret_cast<char*>(&target) + node->m_BytePosition;
    result.kind = kind;
    return true;
}

// A field a script serializes: public or marked SerializeField, not static, not NonSerialized.
bool IsSerializedScriptField(MonoClassField* field)
{
    // A static field has no storage inside the instance, so an address computed from its offset
    // would be meaningless.
    const std::uint32_t flags = mono_field_get_flags(field);
    if ((flags & MONO_FIELD_ATTR_STATIC) != 0 || (flags & MONO_FIELD_ATTR_NOT_SERIALIZED) != 0)
        return false;
    // Public fields are accepted here, which spares them the attribute lookup below.
    if ((flags & MONO_FIELD_ATTR_FIELD_ACCESS_MASK) == MONO_FIELD_ATTR_PUBLIC)
        return true;
    MonoImage* engine = GetEngineImage();
    MonoClass* serializeField = engine != nullptr ? mono_class_from_name(engine, "VemtaEngine", "SerializeField") : nullptr;
    if (serializeField == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(mono_field_get_parent(field), field);
    if (attributes == nullptr)
        return false;
    // The answer is read before the attribute info is freed, because the info belongs to this
    // function and must be released on the way out.
    const bool marked = mono_custom_attrs_has_attr(attributes, serializeField) != 0;
    mono_custom_attrs_free(attributes);
    return marked;
}

// A float or bool field of the script instance, following '.' into value-type fields.
bool BindScriptField(MonoBehaviour& behaviour, const char* attribute, CurveBindingResult& result)
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(instance);
    char* address = reinterpret_cast<char*>(instance);
    const char* part = attribute;
    while (true)
    {
        const char* dot = std::strchr(part, '.');
        const std::string name = dot != nullptr ? std::string(part, dot) : std::string(part);
        MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str());
        if (field == nullptr || !IsSerializedScriptField(field))
            return false;
        // Offsets of value-type fields count the object header their boxed form would have.
        const bool inValueType = address != reinterpret_cast<char*>(instance);
        // On a 64-bit runtime the object header takes 16 bytes. If a struct field lies at offset
        // 24 and its second float reports 20, the address is instance + 24 + 20 - 16, which is
        // instance + 28. Only the first step keeps the header, and after it the address no longer
        // equals the instance, which is how the later steps are recognised.
        address += mono_field_get_offset(field) - (inValueType ? sizeof(MonoObject) : 0);
        MonoType* type = mono_field_get_type(field);
        const int code = mono_type_get_type(type);
        if (dot == nullptr)
        {
            if (code == MONO_TYPE_R4)
                result.kind = kBindFloat;
            else if (code == MONO_TYPE_BOOLEAN)
                result.kind = kBindBool;
            else
                return false;
            // This is a raw address inside the managed object, so it holds only while that
            // instance exists and stays in place.
            result.value = address;
            return true;
        }
        // Only a value type is stored inline in its parent. A reference field holds a pointer to
        // another object, so adding offsets would not reach its members.
        if (code != MONO_TYPE_VALUETYPE)
            return false;
        klass = mono_class_from_mono_type(type);
        part = dot + 1;
    }
}

// "[index].property.component" of a renderer's material.
bool BindMaterialAttribute(Component& renderer, const char* attribute, CurveBindingResult& result)
{
    // For "[2]._Color.g" the index is 2, the property "_Color" and the component 1. Without a
    // leading bracket the material index stays 0.
    int materialIndex = 0;
    const char* property = attribute;
    if (attribute[0] == '[')
    {
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        const char* digit = attribute + 1;
        while (*digit >= '0' && *digit <= '9')
        {
            materialIndex = materialIndex * 10 + (*digit - '0');
            // Checking after every digit also keeps the multiplication in range: the largest value
            // that goes on is 1048576, and ten times that plus 9 still fits in an int.
            if (materialIndex > kMaxMaterialIndex)
                return false;
            ++digit;
        }
        property = dot + 1;
    }

    const char* dot = std::strchr(property, '.');
    std::string name;
    int kind = kBindMaterialFloat;
    int component = 0;
    if (dot == nullptr)
        name = property;
    else
    {
        name.assign(property, dot);
        const char selector = dot[1];
        // The last character of the whole attribute tells x from y for scale and offset.
        // "_MainTex.offset.y" is chosen by its 'o' and ends in 'y', giving component 3;
        // "_MainTex.scale.x" gives component 0.
        const size_t length = std::strlen(attribute);
        const char last = length > 0 ? attribute[length - 1] : '\0';
        switch (selector)
        {
        case 'a':
        case 'w':
            kind = kBindMaterialColorComponent;
            component = 3;
            break;
        case 'b':
        case 'z':
            kind = kBindMaterialColorComponent;
            component = 2;
            break;
        case 'g':
        case 'y':
            kind = kBindMaterialColorComponent;
            component = 1;
            break;
        case 'x':
            kind = kBindMaterialColorComponent;
            component = 0;
            break;
        case 'r':
            // A lone "r" is the red component, while a longer word starting with 'r', such as
            // "rotation", selects the texture rotation.
            kind = dot[2] == '\0' ? kBindMaterialColorComponent : kBindTextureRotation;
            component = 0;
            break;
        case 'o':
            kind = kBindTextureScaleOffset;
            component = last != 'x' ? 3 : 2;
            break;
        case 's':
            kind = kBindTextureScaleOffset;
            component = last != 'x' ? 1 : 0;
            break;
        default:
            return false;
        }
    }
    FastPropertyName propertyName;
    propertyName.Init(name.c_str());
    result.kind = kind;
    result.propertyID = propertyName.index;
    result.component = component;
    // This is the renderer's own material index and is not compared with its material count here;
    // GetBoundMaterial does that whenever the material is fetched.
    result.materialIndex = materialIndex;
    result.target = &renderer;
    return true;
}

// Picks the object that holds the attribute. Material curves use a pseudo class ID that is no
// component's own, so they are sent to the renderer. Returns null when the transform has no game
// object or the component is absent.
Object* FindTargetComponent(const CurveIdentifier& identifier, Transform& transform)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    if (identifier.classID == kMaterialPropertyClassID)
        return go->QueryComponentByClassID(kRendererClassID);
    // All scripts share one class ID, so a query by ID could return the wrong one. The script
    // reference decides, and with two components of the same script the first one is bound.
    if (identifier.classID == kScriptClassID)
    {
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            if (go->GetComponentClassIDAtIndex(i) != kScriptClassID)
                continue;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go->GetComponentPtrAtIndex(i));
            if (behaviour != nullptr && behaviour->GetScript() == identifier.script)
                return behaviour;
        }
        return nullptr;
    }
    return go->QueryComponentByClassID(identifier.classID);
}
}  // namespace

// ---- Identifiers ----------------------------------------------------------------------------

std::uint32_t ElfHash(const char* text)
{
    // The top four bits are folded back and cleared after each character, so the result stays
    // below 2^28. For "ab" the value goes from 0x61 to 0x610 + 0x62 = 0x672. The cast through
    // signed char gives bytes above 0x7F the same result whether or not plain char is signed on
    // the platform.
    std::uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Must run before an identifier enters the set. Hash 0 marks the empty key and an uncomputed
// cached hash, and 1 marks the deleted key, so both are moved to 2. Script and value type are left
// out of the hash; identifiers that differ only there collide and are told apart by operator==.
void CurveIdentifier::ComputeHash()
{
    hash = ElfHash(path) ^ ElfHash(attribute) ^ static_cast<std::uint32_t>(classID);
    if (hash == 0 || hash == 1)
        hash = 2;
}

// The hash comparison rejects most mismatches cheaply. Texts are compared by content, because
// equal paths from two clips live in different strings.
bool CurveIdentifier::operator==(const CurveIdentifier& other) const
{
    return hash == other.hash && classID == other.classID && valueType == other.valueType &&
           std::strcmp(path, other.path) == 0 && std::strcmp(attribute, other.attribute) == 0 &&
           script == other.script;
}

// Everything that is not a transform pose counts as a float, the material kinds included, since
// each of those curves drives a single number.
CurveValueType ValueTypeOfKind(int kind)
{
    if (kind == kBindLocalRotation)
        return kRotationValues;
    if (kind == kBindLocalPosition || kind == kBindLocalScale)
        return kVectorValues;
    return kFloatValues;
}

// ---- Binding --------------------------------------------------------------------------------

bool BindCurveAttribute(int classID, Object& target, const char* attribute, CurveBindingResult& result)
{
    // The target is filled in before anything is matched, so it is set even after a failure.
    // Callers must go by the return value.
    result = CurveBindingResult();
    result.target = &target;
    if (classID == kTransformClassID)
    {
        // The animation system writes the local pose in place and announces it itself.
        Transform& transform = static_cast<Transform&>(target);
        // The whole attribute must match. "m_LocalPosition.x" leaves the kind unbound and the call
        // returns false, because a pose is animated as a full vector or quaternion.
        if (std::strcmp(attribute, kLocalPosition) == 0)
        {
            result.kind = kBindLocalPosition;
            result.value = const_cast<Vector3f*>(&transform.GetLocalPosition());
        }
        else if (std::strcmp(attribute, kLocalScale) == 0)
        {
            result.kind = kBindLocalScale;
            result.value = const_cast<Vector3f*>(&transform.GetLocalScale());
        }
        else if (std::strcmp(attribute, kLocalRotation) == 0)
        {
            result.kind = kBindLocalRotation;
            result.value = const_cast<Quaternionf*>(&transform.GetLocalRotation());
        }
        return result.kind != kUnbound;
    }
    // These casts rely on classID alone, so the target has to be the object FindTargetComponent
    // finds for that class.
    if (classID == kMaterialPropertyClassID)
        return BindMaterialAttribute(static_cast<Component&>(target), attribute, result);
    if (classID == kScriptClassID)
        return BindScriptField(static_cast<MonoBehaviour&>(target), attribute, result);
    return BindNativeField(target, attribute, result);
}

// Resolves path, component and attribute in that order, and fails at the first one missing. An
// empty path means the root itself.
bool BindCurve(const CurveIdentifier& identifier, Transform& root, CurveBindingResult& result)
{
    Transform* transform = identifier.path[0] == '\0' ? &root : root.FindByPath(identifier.path);
    if (transform == nullptr)
        return false;
    Object* target = identifier.classID == kTransformClassID ? transform : FindTargetComponent(identifier, *transform);
    if (target == nullptr)
        return false;
    // The value type must agree with the kind found. An identifier asking for floats but naming
    // the transform's position would bind as a vector, and is refused so that its curve is not
    // later read as the wrong type.
    return BindCurveAttribute(identifier.classID, *target, identifier.attribute, result) &&
           ValueTypeOfKind(result.kind) == identifier.valueType;
}

// The index is checked against the current material count on every call. An attribute such as
// "[5]._Color.r" on a renderer with two materials therefore binds, but yields null here and must
// be skipped by the caller.
Object* GetBoundMaterial(const BoundMaterial& material)
{
    if (material.renderer == nullptr)
        return nullptr;
    AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
    if (material.materialIndex < 0 || material.materialIndex >= hooks.GetMaterialCount(*material.renderer))
        return nullptr;
    return hooks.GetAndAssignInstantiatedMaterial(*material.renderer, material.materialIndex);
}

// Reads only the kind, property ID and component of the curve. Kinds that are not material kinds
// fall through without effect.
void ApplyMaterialCurve(const BoundCurve& curve, Object& material, float value)
{
    AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
    switch (curve.kind)
    {
    case kBindMaterialFloat:
        hooks.SetMaterialFloat(material, curve.propertyID, value);
        break;
    case kBindMaterialColorComponent:
        hooks.SetMaterialColorComponent(material, curve.propertyID, curve.component, value);
        break;
    case kBindTextureRotation:
        hooks.SetMaterialTextureRotation(material, curve.propertyID, value);
        break;
    case kBindTextureScaleOffset:
        hooks.SetMaterialTextureScaleOffset(material, curve.propertyID, curve.component, value);
        break;
    default:
        break;
    }
}

// Booleans treat values within 0.001 of zero as false, so a tiny remainder left by interpolation
// does not switch them on: 0.0005 writes 0, while 0.5 and -0.5 write 1. NaN fails both comparisons
// and writes 0. Other kinds are ignored, since they may have no address to write to.
void WriteBoundFloat(const BoundCurve& curve, float value)
{
    if (curve.kind == kBindFloat)
        *static_cast<float*>(curve.value) = value;
    else if (curve.kind == kBindBool)
        *static_cast<std::uint8_t*>(curve.value) = (value > 0.001f || value < -0.001f) ? 1 : 0;
}

// ---- Sampling one clip without a component --------------------------------------------------

namespace
{
// Exactly one of rotation and vector must be non-null, because it decides both the value type
// asked for and the type written. The hash stays 0, as this identifier never enters a set.
void SampleTransformCurve(Transform& root, const std::string& path, const char* attribute, float time,
                          AnimationCurveQuat* rotation, AnimationCurveVec3* vector)
{
    CurveIdentifier identifier = {path.c_str(), kTransformClassID, attribute, nullptr, 0,
                                  rotation != nullptr ? kRotationValues : kVectorValues};
    CurveBindingResult result;
    if (!BindCurve(identifier, root, result))
        return;
    Transform& transform = static_cast<Transform&>(*result.target);
    // Interpolating between quaternion keys need not give unit length, and the transform expects a
    // rotation, so the result is normalized before it is stored.
    if (rotation != nullptr)
        *static_cast<Quaternionf*>(result.value) = NormalizeQuaternionSafe(rotation->EvaluateClamp(time));
    else
    {
        *static_cast<Vector3f*>(result.value) = vector->EvaluateClamp(time);
        // The scale was written past the transform's setter, so the type derived from it has to be
        // brought up to date before the transform is told of the change.
        if (result.kind == kBindLocalScale)
            transform.RecalculateTransformType();
    }
    transform.Awake(0);
}
}  // namespace

// Writes one clip at full strength, without states, weights or mixing. Curves with fewer than two
// keys are skipped, and so are curves whose target is not found, leaving those values as they
// were.
void SampleAnimation(GameObject& go, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = go.QueryComponent<Transform>();
    if (root == nullptr)
        return;
    const std::pair<float, float> range = clip.GetRange();
    // The time is wrapped once over the range of the whole clip, then each curve is evaluated
    // clamped. In a looping clip of 2 seconds, time 3.5 becomes 1.5, and a curve whose last key
    // lies at 1 holds that key's value.
    const float wrapped = WrapAnimationTime(time, range.first, range.second, wrapMode);

    for (QuaternionCurve& record : clip.GetRotationCurves())
    {
        if (record.curve.GetKeyCount() >= 2)
            SampleTransformCurve(*root, record.path, kLocalRotation, wrapped, &record.curve, nullptr);
    }
    for (Vector3Curve& record : clip.GetPositionCurves())
    {
        if (record.curve.GetKeyCount() >= 2)
            SampleTransformCurve(*root, record.path, kLocalPosition, wrapped, nullptr, &record.curve);
    }
    for (Vector3Curve& record : clip.GetScaleCurves())
    {
        if (record.curve.GetKeyCount() >= 2)
            SampleTransformCurve(*root, record.path, kLocalScale, wrapped, nullptr, &record.curve);
    }
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        CurveIdentifier identifier = {record.path.c_str(), record.classID, record.attribute.c_str(),
                                      record.script.Resolve(), 0};
        CurveBindingResult result;
        if (!BindCurve(identifier, *root, result))
            continue;
        const float value = record.curve.EvaluateClamp(wrapped);
        if (IsMaterialKind(result.kind))
        {
            BoundMaterial material = {result.materialIndex, static_cast<Component*>(result.target)};
            if (Object* instantiated = GetBoundMaterial(material))
            {
                // A temporary that carries just the fields ApplyMaterialCurve reads; address and
                // target stay at their defaults.
                BoundCurve bound;
                bound.kind = result.kind;
                bound.propertyID = result.propertyID;
                bound.component = result.component;
                ApplyMaterialCurve(bound, *instantiated, value);
            }
            continue;
        }
        BoundCurve bound;
        bound.kind = result.kind;
        bound.value = result.value;
        WriteBoundFloat(bound, value);
        // The field was written directly in memory, so Awake lets the component react to it. It
        // runs per curve: three animated floats of one component cause three calls.
        result.target->Awake(0);
    }
}

// ---- Binding the curves of a component ------------------------------------------------------

namespace
{
// Returns the stored hash without computing it, so an identifier whose hash is still 0 must not be
// inserted or looked up.
struct IdentifierHasher
{
    size_t operator()(const CurveIdentifier& identifier) const { return identifier.hash; }
};
struct IdentifierEqual
{
    bool operator()(const CurveIdentifier& a, const CurveIdentifier& b) const { return a == b; }
};
// Maps an identifier to its position in IdentifierList::order.
typedef google::dense_hash_map<CurveIdentifier, int, IdentifierHasher, IdentifierEqual> IdentifierSet;

const char kNoText[] = "";

// The texts must be real strings, not null, because operator== passes them to strcmp when the
// table compares a key with a reserved one.
CurveIdentifier ReservedIdentifier(std::uint32_t hash)
{
    CurveIdentifier identifier = {kNoText, -1, kNoText, nullptr, hash};
    return identifier;
}

// The identifiers of a set in the order they were first inserted; bound curves keep this order.
struct IdentifierList
{
    IdentifierSet set;
    std::vector<CurveIdentifier> order;

    IdentifierList()
    {
        // A dense_hash_map needs its empty key before any insertion and its deleted key before any
        // erase. They must differ from each other and from real keys, which ComputeHash ensures by
        // avoiding 0 and 1. The resize reserves room up front to save rehashing.
        set.set_empty_key(ReservedIdentifier(0));
        set.set_deleted_key(ReservedIdentifier(1));
        set.resize(1024);
    }
    void Insert(const CurveIdentifier& identifier)
    {
        // The index is the size of the order before the append, so it equals the position the
        // identifier receives. Inserting A, B, A leaves the order A, B with indices 0 and 1.
        if (set.insert(std::make_pair(identifier, static_cast<int>(order.size()))).second)
            order.push_back(identifier);
    }
    // Returns -1 for an identifier that was not inserted or was erased because it did not bind.
    int Find(const CurveIdentifier& identifier) const
    {
        IdentifierSet::const_iterator found = set.find(identifier);
        return found != set.end() ? found->second : -1;
    }
};

// Each record's hash is computed once and kept with the record.
CurveIdentifier TransformIdentifier(const std::string& path, const char* attribute, CurveValueType valueType,
                                    std::int32_t& cachedHash)
{
    CurveIdentifier identifier = {path.c_str(), kTransformClassID, attribute, nullptr, 0, valueType};
    // Zero means not yet computed, a value ComputeHash does not produce. Code that changes the
    // record's path must set the cached hash back to 0, or lookups would use the old one. The
    // identifier also borrows the path's characters, so the record must outlive it.
    if (cachedHash == 0)
    {
        identifier.ComputeHash();
        cachedHash = static_cast<std::int32_t>(identifier.hash);
    }
    identifier.hash = static_cast<std::uint32_t>(cachedHash);
    return identifier;
}

// The script is resolved only for script curves. Elsewhere it stays null, so a stray script
// reference cannot split two otherwise equal identifiers.
CurveIdentifier FloatIdentifier(FloatCurve& record)
{
    CurveIdentifier identifier = {record.path.c_str(), record.classID, record.attribute.c_str(),
                                  record.classID == kScriptClassID ? record.script.Resolve() : nullptr, 0};
    if (record.hash == 0)
    {
        identifier.ComputeHash();
        record.hash = static_cast<std::int32_t>(identifier.hash);
    }
    identifier.hash = static_cast<std::uint32_t>(record.hash);
    return identifier;
}

// Calls visit(identifier, curve pointer, key count) for every curve of a clip in binding order:
// rotation, position, scale, float curves, each in record order.
template <class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit visit)
{
    // Each record sets the one member of the curve union that matches its value type. Both passes
    // of RebuildBindings come through here, so the second one looks up exactly the identifiers the
    // first inserted.
    for (QuaternionCurve& record : clip.GetRotationCurves())
    {
        BoundStateCurve curve;
        curve.rotation = &record.curve;
        visit(TransformIdentifier(record.path, kLocalRotation, kRotationValues, record.hash), curve,
              record.curve.GetKeyCount());
    }
    for (Vector3Curve& record : clip.GetPositionCurves())
    {
        BoundStateCurve curve;
        curve.vector = &record.curve;
        visit(TransformIdentifier(record.path, kLocalPosition, kVectorValues, record.hash), curve,
              record.curve.GetKeyCount());
    }
    for (Vector3Curve& record : clip.GetScaleCurves())
    {
        BoundStateCurve curve;
        curve.vector = &record.curve;
        visit(TransformIdentifier(record.path, kLocalScale, kVectorValues, record.hash), curve,
              record.curve.GetKeyCount());
    }
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        BoundStateCurve curve;
        curve.value = &record.curve;
        visit(FloatIdentifier(record), curve, record.curve.GetKeyCount());
    }
}

// Subtracting 1 leaves out the terminating zero, which makes this a prefix test. The attributes
// passed in have already bound, so they match in full.
std::uint32_t ChannelOfAttribute(const char* attribute)
{
    if (std::strncmp(attribute, kLocalRotation, sizeof(kLocalRotation) - 1) == 0)
        return kAnimatesRotation;
    if (std::strncmp(attribute, kLocalPosition, sizeof(kLocalPosition) - 1) == 0)
        return kAnimatesPosition;
    if (std::strncmp(attribute, kLocalScale, sizeof(kLocalScale) - 1) == 0)
        return kAnimatesScale;
    return 0;
}

// Binds every identifier, closes the gaps left by failures and collects the transforms to notify.
// On return boundCurves[i] belongs to identifiers.order[i], and the set maps that identifier to i;
// RebuildBindings depends on this to fill the states' curve arrays.
void BindAllCurves(IdentifierList& identifiers, Transform& root, std::vector<BoundCurve>& boundCurves,
                   std::vector<BoundMaterial>& boundMaterials, std::vector<Transform*>& transformsToNotify,
                   std::uint32_t& animatedChannels)
{
    boundCurves.assign(identifiers.order.size(), BoundCurve());
    transformsToNotify.clear();
    animatedChannels = 0;
    std::set<Transform*> animated;

    bool erased = false;
    for (size_t index = 0; index < identifiers.order.size(); ++index)
    {
        const CurveIdentifier& identifier = identifiers.order[index];
        CurveBindingResult result;
        if (!BindCurve(identifier, root, result))
        {
            // Erasing during the loop is fine because it runs over the order, and the reference
            // points there too. The matching bound curve keeps the unbound kind from assign, which
            // marks it for removal below.
            identifiers.set.erase(identifier);
            erased = true;
            continue;
        }
        if (identifier.classID == kTransformClassID)
        {
            animated.insert(static_cast<Transform*>(result.target));
            animatedChannels |= ChannelOfAttribute(identifier.attribute);
        }
        BoundCurve& bound = boundCurves[index];
        bound.value = result.value;
        bound.kind = result.kind;
        bound.target = result.target;
        bound.propertyID = result.propertyID;
        bound.component = result.component;
        if (IsMaterialKind(result.kind))
        {
            Component* renderer = static_cast<Component*>(result.target);
            // Curves on the same renderer and material index share one entry: "_Color.r" and
            // "_Color.g" of one renderer get the same slot, so the material is listed once for
            // both.
            size_t slot = 0;
            while (slot < boundMaterials.size() && !(boundMaterials[slot].materialIndex == result.materialIndex &&
                                                     boundMaterials[slot].renderer == renderer))
                ++slot;
            if (slot == boundMaterials.size())
                boundMaterials.push_back(BoundMaterial{result.materialIndex, renderer});
            // In a bound curve this is an index into boundMaterials, not the renderer's material
            // index. If a curve on "[2]" adds the first entry, its value here is 0 and the 2 is
            // kept in that entry.
            bound.materialIndex = static_cast<int>(slot);
        }
    }

    if (erased)
    {
        // Nothing bound, so no transform was recorded either and the notify list is rightly left
        // empty.
        if (identifiers.set.empty())
        {
            boundCurves.clear();
            identifiers.order.clear();
            return;
        }
        // The bound entries move to the front in index order; the set follows them.
        std::vector<CurveIdentifier> kept;
        // With the second of three entries unbound, the third moves to index 1 and its set value
        // becomes 1. The write position never passes the read position, so no entry is overwritten
        // before it is copied. The old order is still needed for lookups, hence the swap after the
        // loop.
        size_t next = 0;
        for (size_t index = 0; index < boundCurves.size(); ++index)
        {
            if (boundCurves[index].kind == kUnbound)
                continue;
            boundCurves[next] = boundCurves[index];
            identifiers.set[identifiers.order[index]] = static_cast<int>(next);
            kept.push_back(identifiers.order[index]);
            ++next;
        }
        boundCurves.resize(next);
        identifiers.order.swap(kept);
    }

    // Each animated subtree is told once, through its top-most animated transform.
    std::vector<Transform*> pending(1, &root);
    // Walks down from the root and stops at each animated transform, since its descendants are
    // covered by it. If A and its child B are animated and so is A's sibling C, the list holds A
    // and C.
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (animated.count(transform) != 0)
        {
            transformsToNotify.push_back(transform);
            continue;
        }
        // Children are pushed last to first, so they are popped, and listed, in hierarchy order.
        for (int child = transform->GetChildrenCount() - 1; child >= 0; --child)
        {
            if (Transform* next = transform->GetChild(child))
                pending.push_back(next);
        }
    }
}
}  // namespace

// Works in two passes over the clips of all states: the first collects and binds the distinct
// identifiers, the second places each state's curves at the index its identifier received. The
// state list must be complete beforehand, since a state added later would have no curve array of
// matching size.
void Animation::RebuildBindings()
{
    IdentifierList identifiers;
    // Observers are registered only for bound curves, so an empty list means there are none to
    // remove. This test has to come before the list is refilled.
    if (!m_BoundCurves.empty())
    {
        if (NotificationManager* notifications = GetNotificationManagerPtr())
            notifications->RemoveObserver(kOnDestroyedComponent, this);
    }

    // Without a game object or transform nothing can be bound; the identifier list stays empty and
    // every state below gets an array of zero curves.
    Transform* root = GetGameObjectPtr() != nullptr ? QueryComponent<Transform>() : nullptr;
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
        {
            if (state->GetClip() != nullptr)
                ForEachClipCurve(*state->GetClip(), [&](const CurveIdentifier& identifier, BoundStateCurve, int) {
                    identifiers.Insert(identifier);
                });
        }
        BindAllCurves(identifiers, *root, m_BoundCurves, m_BoundMaterials, m_TransformsToNotify, m_AnimatedChannels);
    }
    else
    {
        m_BoundCurves.clear();
        m_TransformsToNotify.clear();
        m_AnimatedChannels = 0;
    }
    // The cached subtrees were gathered from the previous transforms to notify, which have just
    // been replaced.
    m_QuietSubtreesBuilt = false;

    if (NotificationManager* notifications = GetNotificationManagerPtr())
    {
        // Once per distinct target: a target usually holds several bound values.
        std::vector<Object*> targets;
        for (const BoundCurve& bound : m_BoundCurves)
        {
            if (bound.target != nullptr)
                targets.push_back(bound.target);
        }
        // Unique drops only adjacent duplicates, so equal pointers are brought together first.
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        for (Object* target : targets)
            notifications->AddObserver(kOnDestroyedComponent, &Animation::ClearBindingsCallback, this, target);
    }

    // Taken after binding, because BindAllCurves shortens the order when identifiers fail to bind.
    const int count = static_cast<int>(identifiers.order.size());
    for (AnimationState* state : m_States)
    {
        state->ReleaseCurves();
        state->AllocateCurves(count);
        if (state->GetClip() == nullptr || count == 0)
            continue;
        BoundStateCurve* curves = state->GetCurves();
        ForEachClipCurve(*state->GetClip(), [&](const CurveIdentifier& identifier, BoundStateCurve curve, int keys) {
            // Curves with fewer than two keys took part in the first pass, so they may own an
            // index, but the state is not given a curve for it.
            if (keys < 2)
                return;
            const int index = identifiers.Find(identifier);
            if (index < 0)
                return;
            const BoundCurve& bound = m_BoundCurves[index];
            // The union is read as the bound kind's curve type: never hand it another one.
            if (ValueTypeOfKind(bound.kind) != identifier.valueType)
                return;
            // Only pose curves are subject to the state's transform mix. Float and material curves
            // are handed over whatever the mix says.
            const bool transformKind = bound.kind == kBindLocalRotation || bound.kind == kBindLocalPosition ||
                                       bound.kind == kBindLocalScale;
            if (transformKind && !state->ShouldMixTransform(*static_cast<Transform*>(bound.target)))
                return;
            // If one clip holds two records with equal identifiers, both reach the same index and
            // the later record wins.
            curves[index] = curve;
        });
    }

    // The blend list was chosen against the old curve arrays, so it is emptied. The rebind flag is
    // cleared last, once all states match the new bindings.
    m_BlendListCount = 0;
    m_Dirty &= ~AnimationState::kRebindCurves;
}

// Drops the raw pointers but leaves the states' curve arrays alone. Their indices no longer match
// anything, so RebuildBindings must run before the next sampling; the flag set at the end asks for
// that, and the empty blend list leaves no state selected until then.
void Animation::ClearBindings()
{
    if (!m_BoundCurves.empty())
    {
        if (NotificationManager* notifications = GetNotificationManagerPtr())
            notifications->RemoveObserver(kOnDestroyedComponent, this);
    }
    m_BoundCurves.clear();
    m_BoundMaterials.clear();
    m_TransformsToNotify.clear();
    m_QuietSubtrees.clear();
    m_QuietSubtreesBuilt = false;
    m_BlendListCount = 0;
    m_Dirty |= AnimationState::kRebindCurves;
}

// Registered with the component as the user pointer, which is what makes the cast valid. The
// sender is not consulted: losing one target discards all bindings, and the survivors are found
// again by the next rebuild.
void Animation::ClearBindingsCallback(Object*, void* animation)
{
    static_cast<Animation*>(animation)->ClearBindings();
}
