/*
 * Decides which fields of a managed class are serialized and caches the answer per class. On the
 * first request BuildLayout goes through the fields the class itself declares, IsFieldSelected
 * filters them by modifiers and attributes, and DecideFieldKind maps the type of each remaining
 * field to a kind or drops it. Arrays and lists pass through a second decision for their elements.
 * Base class fields are not merged in; the layout just names the base to visit. One mutex guards
 * the cache, also while a layout is being built.
 */
#include "Runtime/Mono/ScriptFieldLayout.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/reflection.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// The layouts are read on the main thread and on the loading thread.
std::mutex gLayoutMutex;
// The keys are Mono class pointers, which mean nothing once the assemblies they came from are
// unloaded, so the cache has to be cleared on a reload.
std::map<MonoClass*, std::unique_ptr<ScriptClassLayout> > gLayouts;

// Takes over the attribute list and frees it, so the caller must not use it afterwards. A null
// list means no attributes; a null attribute class gives false, but the list is still freed.
bool HasAttribute(MonoCustomAttrInfo* attributes, MonoClass* attributeClass)
{
    if (attributes == nullptr)
        return false;
    const bool found = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, attributeClass);
    mono_custom_attrs_free(attributes);
    return found;
}

bool ClassSerializesPrivateFields(MonoClass* klass, const CommonScriptingClasses& common)
{
    return HasAttribute(mono_custom_attrs_from_class(klass), common.serializePrivateVariables);
}

// Modifiers first, then the access level with the two attributes.
bool IsFieldSelected(MonoClass* klass, MonoClassField* field, bool serializePrivate, const CommonScriptingClasses& common)
{
    const std::uint32_t flags = mono_field_get_flags(field);
    // These modifiers win over the attributes: a static or readonly field stays out even when it
    // is marked for serialization.
    if ((flags & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED)) != 0)
        return false;
    // The access level is one number within the masked bits, not a set of flags, so it is compared
    // as a whole. Public fields reach the default case and need no attribute.
    switch (flags & MONO_FIELD_ATTR_FIELD_ACCESS_MASK)
    {
    case MONO_FIELD_ATTR_PRIVATE:
    case MONO_FIELD_ATTR_ASSEMBLY:
    case MONO_FIELD_ATTR_FAMILY:
    case MONO_FIELD_ATTR_FAM_OR_ASSEM:
        return serializePrivate || HasAttribute(mono_custom_attrs_from_field(klass, field), common.serializeField);
    default:
        return true;
    }
}

// The eight math value types, recognised by identity with the common class table.
bool MathKindOf(MonoClass* klass, const CommonScriptingClasses& common, ScriptFieldKind& kind)
{
    const struct
    {
        MonoClass* klass;
        ScriptFieldKind kind;
    } kMathClasses[] = {
        {common.vector2, kScriptFieldVector2},       {common.vector3, kScriptFieldVector3},
        {common.vector4, kScriptFieldVector4},       {common.rect, kScriptFieldRect},
        {common.quaternion, kScriptFieldQuaternion}, {common.matrix4x4, kScriptFieldMatrix4x4},
        {common.color, kScriptFieldColor},           {common.layerMask, kScriptFieldLayerMask},
    };
    for (const auto& entry : kMathClasses)
    {
        // A table entry can be null when its class was not found; such an entry matches nothing.
        if (entry.klass != nullptr && entry.klass == klass)
        {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

// Enums over int and byte; any other underlying type is an unsupported enum.
ScriptFieldKind EnumKindOf(MonoClass* klass)
{
    MonoType* underlying = mono_class_enum_basetype(klass);
    const int type = underlying != nullptr ? mono_type_get_type(underlying) : MONO_TYPE_END;
    if (type == MONO_TYPE_I4)
        return kScriptFieldInt;
    if (type == MONO_TYPE_U1)
        return kScriptFieldByte;
    // This still counts as a kind, so the field stays in the layout and the walker can report it
    // instead of dropping it silently.
    return kScriptFieldUnsupportedEnum;
}

std::string ReferenceTypeName(MonoClass* klass)
{
    return std::string("PPtr<$") + mono_class_get_name(klass) + ">";
}

// The element of an array or list field; false when such elements are not serialized.
bool DecideElementKind(MonoClass* elementClass, const CommonScriptingClasses& common, ScriptField& field)
{
    if (elementClass == nullptr)
        return false;
    field.elementClass = elementClass;
    // Fewer types are accepted here than for single fields: double[] and int[][] have no case, so
    // fields of those types are left out of the layout.
    switch (mono_type_get_type(mono_class_get_type(elementClass)))
    {
    case MONO_TYPE_I4: field.elementKind = kScriptFieldInt; return true;
    case MONO_TYPE_R4: field.elementKind = kScriptFieldFloat; return true;
    case MONO_TYPE_U1: field.elementKind = kScriptFieldByte; return true;
    case MONO_TYPE_BOOLEAN: field.elementKind = kScriptFieldBool; return true;
    case MONO_TYPE_STRING: field.elementKind = kScriptFieldString; return true;
    case MONO_TYPE_VALUETYPE:
        if (MathKindOf(elementClass, common, field.elementKind))
            return true;
        if (!mono_class_is_enum(elementClass))
            return false;
        field.elementKind = EnumKindOf(elementClass);
        return true;
    case MONO_TYPE_CLASS:
        // The reference test comes before the nested one, so a class with a class ID is stored as
        // a reference even if it is also marked serializable.
        if (MonoScriptClassToClassID(elementClass) != -1)
        {
            field.elementKind = kScriptFieldReference;
            field.elementTypeName = ReferenceTypeName(elementClass);
            return true;
        }
        if (!IsNestedSerializableClass(elementClass))
            return false;
        field.elementKind = kScriptFieldNested;
        field.elementTypeName = mono_class_get_name(elementClass);
        return true;
    default:
        return false;
    }
}

// A list of the core library: its element class comes from its backing array's type.
bool DecideListField(MonoClass* listClass, const CommonScriptingClasses& common, ScriptField& field)
{
    // The image is compared as well as the name, because a script assembly may define its own
    // generic class called List.
    if (std::strcmp(mono_class_get_name(listClass), "List`1") != 0 || mono_class_get_image(listClass) != mono_get_corlib())
        return false;
    field.listClass = listClass;
    field.listItems = mono_class_get_field_from_name(listClass, "_items");
    field.listSize = mono_class_get_field_from_name(listClass, "_size");
    if (field.listItems == nullptr || field.listSize == nullptr)
        return false;
    // For a List of int the backing field has the type int[], whose element class is int.
    MonoClass* arrayClass = mono_class_from_mono_type(mono_field_get_type(field.listItems));
    return arrayClass != nullptr && DecideElementKind(mono_class_get_element_class(arrayClass), common, field);
}

// The kind of one selected field; false when no rule takes it (it is skipped silently).
bool DecideFieldKind(MonoClass* declaringClass, MonoClassField* monoField, const CommonScriptingClasses& common,
                     ScriptField& field)
{
    MonoType* type = mono_field_get_type(monoField);
    MonoClass* klass = mono_class_from_mono_type(type);
    field.metaFlags = kScriptFieldMetaFlags;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
        field.kind = kScriptFieldBool;
        field.metaFlags = kScriptFieldByteMetaFlags;
        return true;
    case MONO_TYPE_U1:
        field.kind = kScriptFieldByte;
        field.metaFlags = kScriptFieldByteMetaFlags;
        return true;
    case MONO_TYPE_I4: field.kind = kScriptFieldInt; return true;
    case MONO_TYPE_R4: field.kind = kScriptFieldFloat; return true;
    case MONO_TYPE_R8: field.kind = kScriptFieldDouble; return true;
    case MONO_TYPE_STRING: field.kind = kScriptFieldString; return true;
    case MONO_TYPE_VALUETYPE:
        if (MathKindOf(klass, common, field.kind))
            return true;
        if (!mono_class_is_enum(klass))
            return false;
        // An enum over byte gets the byte kind but keeps the 0x800 flags set above, while a plain
        // byte field has 0x900.
        field.kind = EnumKindOf(klass);
        return true;
    case MONO_TYPE_CLASS:
        if (MonoScriptClassToClassID(klass) != -1)
        {
            field.kind = kScriptFieldReference;
            field.klass = klass;
            field.typeName = ReferenceTypeName(klass);
            return true;
        }
        if (common.animationCurve != nullptr && klass == common.animationCurve)
        {
            field.kind = kScriptFieldAnimationCurve;
            return true;
        }
        // A class with a field of its own type would nest without end, so that field is dropped.
        // Longer cycles, such as A holding B holding A, and arrays of the own class pass here and
        // are cut by the walker's depth limit.
        if (klass == declaringClass || !IsNestedSerializableClass(klass))
            return false;
        field.kind = kScriptFieldNested;
        field.klass = klass;
        field.typeName = mono_class_get_name(klass);
        return true;
    case MONO_TYPE_SZARRAY:
        field.kind = kScriptFieldArray;
        if (!DecideElementKind(mono_class_get_element_class(klass), common, field))
            return false;
        break;
    case MONO_TYPE_GENERICINST:
        field.kind = kScriptFieldArray;
        if (!DecideListField(klass, common, field))
            return false;
        break;
    default:
        return false;
    }
    // Reached by arrays and lists alone, as the other cases return. Bool elements raise the flags
    // to 0x900; byte elements stay at 0x800.
    if (field.elementKind == kScriptFieldBool)
        field.metaFlags = kScriptFieldByteMetaFlags;
    return true;
}

std::unique_ptr<ScriptClassLayout> BuildLayout(MonoClass* klass, const CommonScriptingClasses& common)
{
    std::unique_ptr<ScriptClassLayout> layout(new ScriptClassLayout());
    MonoClass* base = mono_class_get_parent(klass);
    // The climb stops below the engine's base classes and System.Object. With B deriving from A
    // and A from MonoBehaviour, the layout of B names A and that of A names nothing.
    if (base != nullptr && base != common.monoBehaviour && base != common.scriptableObject &&
        base != mono_get_object_class())
        layout->baseToWalk = base;

    const bool serializePrivate = ClassSerializesPrivateFields(klass, common);
    void* iterator = nullptr;
    // The order in which Mono returns the fields becomes their order in the stored data.
    while (MonoClassField* monoField = mono_class_get_fields(klass, &iterator))
    {
        if (!IsFieldSelected(klass, monoField, serializePrivate, common))
            continue;
        ScriptField field;
        field.field = monoField;
        field.name = mono_field_get_name(monoField);
        field.offset = mono_field_get_offset(monoField);
        if (!DecideFieldKind(klass, monoField, common, field))
            continue;
        layout->fields.push_back(field);
    }
    return layout;
}
} // namespace

const ScriptClassLayout& GetScriptClassLayout(MonoClass* klass)
{
    // Held during the build too, so two threads never build the same layout twice. The mutex is
    // not recursive, so nothing called from BuildLayout may ask for another layout.
    std::lock_guard<std::mutex> lock(gLayoutMutex);
    std::unique_ptr<ScriptClassLayout>& entry = gLayouts[klass];
    if (entry == nullptr)
    {
        static const CommonScriptingClasses kNoClasses = {};
        MonoManager* manager = GetMonoManagerOrNull();
        entry = BuildLayout(klass, manager != nullptr ? manager->GetCommonClasses() : kNoClasses);
    }
    return *entry;
}

void ClearScriptClassLayouts()
{
    // No walk may be running at this point: TransferScriptFields keeps a reference to a layout
    // while it goes through the fields.
    std::lock_guard<std::mutex> lock(gLayoutMutex);
    gLayouts.clear();
}

bool IsNestedSerializableClass(MonoClass* klass)
{
    if (klass == nullptr || (mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    // Many core library classes carry the serializable flag as well; they are not taken as nested
    // script data.
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr && manager->GetAssemblyIndexOfImage(image) != -1;
}
