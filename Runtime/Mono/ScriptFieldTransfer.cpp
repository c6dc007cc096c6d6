/*
 * Streams the serialized fields of a managed script object for four kinds of transfer: describing
 * the type tree, writing, reading and remapping references. TransferScriptFields visits the base
 * class level first, then gives each field of the layout to TransferField, which picks a routine
 * by kind; nested objects and arrays of them come back to TransferScriptFields one depth further
 * in. Values are streamed in place in the managed object, while strings, references and arrays go
 * through native copies. A read stops at the first field that lacks data, and thread-local flags
 * keep the reports to one per outermost walk.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptCurveFields.h"
#include "Runtime/Mono/ScriptFieldLayout.h"
#include "Runtime/Serialize/BinaryFieldEncoding.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// ---- the math value types as they are streamed (the managed memory layouts) -------------------

struct ScriptVector2
{
    // This struct and the ones after it are laid over managed memory by a cast or a memcpy, so the
    // members must keep the order and size of the managed fields, with nothing added.
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct ScriptVector3
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

struct ScriptVector4
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct ScriptQuaternion
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

struct ScriptRect
{
    float x, y, width, height;
    static const char* GetTypeString() { return "Rectf"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// Column by column in memory; streamed row by row as "e<row><column>".
struct ScriptMatrix4x4
{
    float m[16];
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // In memory the row index moves fastest. Row 1, column 2 is m[1 + 4 * 2] = m[9], and its
        // name is kNames[1 * 4 + 2] = kNames[6], which is "e12".
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m[row + 4 * column], kNames[row * 4 + column]);
    }
};

struct ScriptColor
{
    float r, g, b, a;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.AddMetaFlag(kCompactValueNodeFlag);
        transfer.Transfer(r, "r", kHideInEditorMask);
        transfer.Transfer(g, "g", kHideInEditorMask);
        transfer.Transfer(b, "b", kHideInEditorMask);
        transfer.Transfer(a, "a", kHideInEditorMask);
    }
};

struct ScriptLayerMask
{
    std::uint32_t bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", kHideInEditorMask);
    }
};

// FieldValue and the array copies rely on these sizes; padding or an extra member would shift the
// data and write beyond the managed value.
static_assert(sizeof(ScriptMatrix4x4) == 64 && sizeof(ScriptRect) == 16 && sizeof(ScriptLayerMask) == 4,
              "managed value layouts");

// ---- managed objects -----------------------------------------------------------------------------

MonoObject* GetObjectField(MonoObject* owner, MonoClassField* field)
{
    // Stays null without an owner, so callers treat a missing object and a null field alike.
    MonoObject* value = nullptr;
    if (owner != nullptr)
        mono_field_get_value(owner, field, &value);
    return value;
}

void SetObjectField(MonoObject* owner, MonoClassField* field, MonoObject* value)
{
    if (owner != nullptr)
        mono_field_set_value(owner, field, value);
}

// Created with its parameterless constructor; a constructor that throws is logged and the object
// is used as the constructor left it.
MonoObject* ConstructObject(MonoClass* klass)
{
    // mono_object_new allocates zeroed memory and runs no constructor, so the field defaults a
    // script declares appear only after the separate constructor call.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr)
        RunDefaultConstructorLogged(object);
    return object;
}

// The field's object, made and stored when the field is null and there is an instance.
MonoObject* GetOrConstructObjectField(MonoObject* owner, MonoClassField* field, MonoClass* klass)
{
    // A walk without an instance gets null back and makes nothing. With an instance a null field
    // is filled whatever the transfer kind, so even a write can change the managed object.
    MonoObject* value = GetObjectField(owner, field);
    if (value == nullptr && owner != nullptr)
    {
        value = ConstructObject(klass);
        SetObjectField(owner, field, value);
    }
    return value;
}

// Gives direct access to a value inside the managed object, so a read through the returned
// reference stores the field with no further step. The offset counts from the start of the object,
// as Mono reports it for reference types. Without an instance, as when a type tree is made from a
// class alone, the caller's scratch value is used and must outlive the reference.
template <class T>
T& FieldValue(const ScriptFieldContext& context, const ScriptField& field, T& scratch)
{
    if (context.instance == nullptr)
        return scratch;
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(context.instance) + field.offset);
}

// ID 0 stands for a null reference throughout this code.
int WrapperInstanceID(MonoObject* wrapper)
{
    return wrapper != nullptr ? GetScriptingObjectInstanceID(wrapper) : 0;
}

// The behaviour by name, and by instance ID on the loading thread (its name is its game object's,
// which only the main thread may look up).
std::string DescribeOwner(const Object* owner)
{
    if (owner == nullptr)
        return "a script";
    std::string text = IsMainThread() ? FormatString("'%s'", owner->GetName())
                                      : FormatString("the script behaviour %d", owner->GetInstanceID());
    const std::string file = GetObjectSourcePath(owner->GetInstanceID());
    if (!file.empty())
        text += " in file '" + file + "'";
    return text;
}

// When set, an ID that resolves to no object yields a wrapper holding that ID instead of null, so
// the reference is still in the field for a later write.
bool gKeepUnresolvedReferences = false;

// A wrapper that names an object only by its instance ID, as the writing tools keep references
// into other files.
MonoObject* UnresolvedReferenceWrapper(int instanceID, MonoClass* declaredClass)
{
    // No constructor runs here; apart from the instance ID the wrapper stays zeroed.
    MonoObject* wrapper = mono_object_new(mono_domain_get(), declaredClass);
    if (wrapper != nullptr)
        *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(wrapper) + kScriptingWrapperInstanceIDOffset) =
            instanceID;
    return wrapper;
}

// The managed object of a loaded or remapped reference; an object that is not of the declared
// class is refused: the field must not hold what its type says it cannot.
MonoObject* ReferenceToScripting(int instanceID, MonoClass* declaredClass, bool loadingThread, const Object* owner,
                                 const std::string& fieldName)
{
    MonoObject* object = InstanceIDToScriptingObject(instanceID, loadingThread);
    if (object == nullptr && instanceID != 0 && gKeepUnresolvedReferences && declaredClass != nullptr)
        return UnresolvedReferenceWrapper(instanceID, declaredClass);
    // Null passes through unchanged, and so does an object of a class derived from the declared
    // one, because mono_object_isinst accepts subclasses. Without a declared class there is
    // nothing to check against.
    if (object == nullptr || declaredClass == nullptr || mono_object_isinst(object, declaredClass) != nullptr)
        return object;
    ErrorStringObject(FormatString("The script field '%s' of %s refers to an object of class %s where the field "
                                   "holds %s; the field is set to null.",
                                   fieldName.c_str(), DescribeOwner(owner).c_str(),
                                   mono_class_get_name(mono_object_get_class(object)), mono_class_get_name(declaredClass)),
                      owner != nullptr ? owner->GetInstanceID() : 0);
    return nullptr;
}

// One damage report per outermost walk: the field where a read first ran out of data is named,
// not every field that encloses it.
thread_local int gWalkDepth = 0;
// Kept per thread, because the main thread and the loading thread can each be inside a walk of
// their own.
thread_local bool gDamageReported = false;
thread_local bool gEarlyEndReported = false;

// TransferScriptFields opens one scope per call, and it calls itself for base classes and nested
// objects. Only the step from depth 0 to 1 clears the flags, so a walk over a script with a base
// class and two nested objects shares one set of flags.
struct WalkScope
{
    WalkScope()
    {
        if (gWalkDepth++ == 0)
        {
            gDamageReported = false;
            gEarlyEndReported = false;
        }
    }
    // Done in the destructor because the walk has several early returns; a missed decrement would
    // keep the flags from being cleared for later objects on this thread.
    ~WalkScope() { --gWalkDepth; }
};

// A failure inside a nested object returns through each enclosing level, and each of them calls
// this for its own field. The innermost call comes first, so its field is the one named.
void LogDamagedField(const ScriptField& field, const Object* owner)
{
    if (gDamageReported)
        return;
    gDamageReported = true;
    ErrorStringObject(FormatString("The script field '%s' of %s could not be read: its stored data is damaged or "
                                   "was written for other fields.",
                                   field.name.c_str(), DescribeOwner(owner).c_str()),
                      owner != nullptr ? owner->GetInstanceID() : 0);
}

// Stored data that ends exactly where one of the behaviour's own fields begins was written before
// the script gained that field: the read stops there and the object is kept, with that field and
// those after it as the constructor left them. A probing read (the data writer's, which learns the
// layout this way) is told that it ran out of data.
template <class TransferFunction>
bool StoredDataEndsBefore(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    CacheBlockReader& reader = transfer.GetReader();
    // Depth 0 covers the script's own class and its base classes; inside a nested object missing
    // bytes count as damage. Take a script with two int fields. With 4 stored bytes the first read
    // ends at the range end, and the walk stops quietly before the second field. With 6 bytes the
    // position is 4, not the end, so the second read is tried and runs short.
    if (context.depth != 0 || reader.GetPosition() != reader.GetRangeEnd())
        return false;
    if (reader.IsProbing())
    {
        // Asks for one byte past the end, which is how the probing caller learns of the shortfall;
        // no warning is logged.
        reader.CheckRange(reader.GetPosition(), 1);
        return true;
    }
    // If a base class level stops here, the derived level follows at the same position and stops
    // at its own first field. The flag keeps that to one warning, which names the field of the
    // base class.
    if (!gEarlyEndReported)
    {
        gEarlyEndReported = true;
        const Object* owner = context.owner;
        WarningStringObject(FormatString("The stored data of %s ends before its script field '%s': the data was "
                                         "written before the script had that field. It and the fields after it "
                                         "keep the values the script gives them.",
                                         DescribeOwner(owner).c_str(), field.name.c_str()),
                            owner != nullptr ? owner->GetInstanceID() : 0);
    }
    return true;
}

void LogUnsupportedEnum(const ScriptField& field, const Object* owner)
{
    ErrorStringObject(FormatString("Unsupported enum type: %s", field.name.c_str()),
                      owner != nullptr ? owner->GetInstanceID() : 0);
}

template <class TransferFunction>
bool IsLoadingThread(TransferFunction& transfer)
{
    return (transfer.GetFlags() & kThreadedSerialization) != 0;
}

// ---- arrays and lists -----------------------------------------------------------------------------

// Where an array field's elements live: a plain array field, or a list's backing array and count.
struct ArrayFieldPlace
{
    // The object whose field holds the array: the script object for a plain array, the list itself
    // for a list. It is null when there is no instance.
    MonoObject* owner = nullptr;
    MonoClassField* arrayField = nullptr;
    MonoObject* list = nullptr;

    MonoArray* GetArray() const { return reinterpret_cast<MonoArray*>(GetObjectField(owner, arrayField)); }
    void SetArray(MonoArray* array) const { SetObjectField(owner, arrayField, reinterpret_cast<MonoObject*>(array)); }
};

// The element count used for writing and remapping: the list's count (never beyond its backing
// array), else the array's length.
int ElementCount(const ArrayFieldPlace& place, const ScriptField& field)
{
    MonoArray* array = place.GetArray();
    const int length = GetMonoArrayLengthOrZero(array);
    if (place.list == nullptr)
        return length;
    // The backing array is usually longer than the list, and the slots beyond the count are not
    // list items. A count of 3 in an array of 4 gives 3; a count of 5 is cut to 4, and a negative
    // one becomes 0.
    std::int32_t count = 0;
    mono_field_get_value(place.list, field.listSize, &count);
    return count < 0 ? 0 : (count > length ? length : count);
}

void SetElementCount(const ArrayFieldPlace& place, const ScriptField& field, int count)
{
    // A plain array has its count in its length, so there is nothing to store for it.
    if (place.list != nullptr)
    {
        std::int32_t value = count;
        mono_field_set_value(place.list, field.listSize, &value);
    }
}

// Plain arrays are used directly; a list is taken from the field, made when the field is null.
ArrayFieldPlace ResolveArrayField(const ScriptFieldContext& context, const ScriptField& field)
{
    ArrayFieldPlace place;
    // The layout sets listClass for lists and leaves it null for plain arrays, which tells the two
    // apart here.
    if (field.listClass == nullptr)
    {
        place.owner = context.instance;
        place.arrayField = field.field;
        return place;
    }
    // This applies to every transfer kind: a null list becomes an empty list object as soon as
    // there is an instance. Without one, both list and owner are null, and the accessors above
    // then return null or do nothing.
    place.list = GetOrConstructObjectField(context.instance, field.field, field.listClass);
    place.owner = place.list;
    place.arrayField = field.listItems;
    return place;
}

// A stored bool byte other than 0 would be a managed bool that is neither true nor false in
// comparisons; it is read as true.
std::uint8_t NormalizedBool(std::uint8_t stored)
{
    return stored != 0 ? 1 : 0;
}

// Arrays of values that copy as bytes (primitives and math types): a native vector in between.
template <class Element, class TransferFunction>
void TransferValueArray(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    // Resolved before the return for remapping, so that a null list is created in that transfer as
    // well.
    const ArrayFieldPlace place = ResolveArrayField(context, field);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    std::vector<Element> values;
    if constexpr (TransferFunction::IsWriting())
    {
        MonoArray* array = place.GetArray();
        values.resize(static_cast<size_t>(ElementCount(place, field)));
        // A null array has a count of 0, so this check also keeps the address of its first element
        // from being taken. The element struct has to match the managed element size, since the
        // whole block is copied at once.
        if (!values.empty())
            std::memcpy(values.data(), mono_array_addr_with_size(array, sizeof(Element), 0), values.size() * sizeof(Element));
    }
    transfer.Transfer(values, field.name.c_str(), field.metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // Checked after the transfer, so the stored values are consumed even when there is no
        // object to put them in.
        if (context.instance == nullptr)
            return;
        // Bool and byte arrays share this instantiation. A stored 7 becomes 1 in a bool array and
        // stays 7 in a byte array.
        if constexpr (std::is_same<Element, std::uint8_t>::value)
        {
            if (field.elementKind == kScriptFieldBool)
                for (std::uint8_t& value : values)
                    value = NormalizedBool(value);
        }
        const int count = static_cast<int>(values.size());
        // A read replaces the array instead of filling the old one, so other holders of the old
        // array keep their values. A list ends up with a backing array of exactly the item count.
        // A count of 0 gives an empty array, so a field that was null when written comes back as
        // empty.
        MonoArray* array = mono_array_new(mono_domain_get(), field.elementClass, count);
        if (count > 0)
            std::memcpy(mono_array_addr_with_size(array, sizeof(Element), 0), values.data(), values.size() * sizeof(Element));
        place.SetArray(array);
        SetElementCount(place, field, count);
    }
}

template <class TransferFunction>
void TransferStringArray(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    const ArrayFieldPlace place = ResolveArrayField(context, field);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    std::vector<std::string> values;
    if constexpr (TransferFunction::IsWriting())
    {
        MonoArray* array = place.GetArray();
        const int count = ElementCount(place, field);
        for (int i = 0; i < count; ++i)
            values.push_back(StringFromScripting(mono_array_get(array, MonoString*, i)));
    }
    transfer.Transfer(values, field.name.c_str(), field.metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        if (context.instance == nullptr)
            return;
        const int count = static_cast<int>(values.size());
        MonoArray* array = mono_array_new(mono_domain_get(), field.elementClass, count);
        // The elements are managed references, so they are stored one at a time through Mono's
        // setter, which informs the garbage collector; the block copy used for values would not.
        for (int i = 0; i < count; ++i)
            mono_array_setref(array, i, StringToScripting(values[i]));
        place.SetArray(array);
        SetElementCount(place, field, count);
    }
}

template <class TransferFunction>
void TransferReferenceArray(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    const ArrayFieldPlace place = ResolveArrayField(context, field);
    // The nodes are written out by hand so that the element can carry the type name from the
    // layout, such as "PPtr<$Texture>" for a class Texture, in place of the general name of
    // PPtr<Object>. The size variable is there just to describe the array's count.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        std::int32_t size = 0;
        PPtr<Object> element;
        transfer.BeginTransfer(field.name.c_str(), "vector", nullptr, field.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
        transfer.TransferWithTypeString(element, "data", field.elementTypeName.c_str());
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        MonoArray* array = place.GetArray();
        std::vector<PPtr<Object> > references(static_cast<size_t>(ElementCount(place, field)));
        for (size_t i = 0; i < references.size(); ++i)
            references[i].SetInstanceID(WrapperInstanceID(mono_array_get(array, MonoObject*, i)));
        transfer.Transfer(references, field.name.c_str(), field.metaFlags);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        std::vector<PPtr<Object> > references;
        transfer.Transfer(references, field.name.c_str(), field.metaFlags);
        if (context.instance == nullptr)
            return;
        // The array keeps the stored length. A reference that is refused or not found leaves null
        // in its slot, so the other elements keep their indices.
        const int count = static_cast<int>(references.size());
        MonoArray* array = mono_array_new(mono_domain_get(), field.elementClass, count);
        for (int i = 0; i < count; ++i)
            mono_array_setref(array, i, ReferenceToScripting(references[i].GetInstanceID(), field.elementClass,
                                                             IsLoadingThread(transfer), context.owner, field.name));
        place.SetArray(array);
        SetElementCount(place, field, count);
    }
    else
    {
        // This last branch is the remap transfer, which changes references in the existing array
        // instead of building a new one.
        MonoArray* array = place.GetArray();
        const int count = ElementCount(place, field);
        // The count is 0 for a null array, so writing back turns a null field into an empty array,
        // as a read does.
        if (transfer.IsWritingBack() && array == nullptr && context.instance != nullptr)
            array = mono_array_new(mono_domain_get(), field.elementClass, count);
        // The elements are transferred one by one without flags of their own, so the field's flags
        // are pushed around the loop and have to be popped after it.
        transfer.PushMetaFlag(field.metaFlags);
        for (int i = 0; i < count && array != nullptr; ++i)
        {
            PPtr<Object> reference;
            reference.SetInstanceID(WrapperInstanceID(mono_array_get(array, MonoObject*, i)));
            // The transfer may put another ID into the reference. It is stored in the array only
            // when the transfer writes back; otherwise the walk just shows the references to it.
            transfer.Transfer(reference, "data");
            if (transfer.IsWritingBack())
                mono_array_setref(array, i, ReferenceToScripting(reference.GetInstanceID(), field.elementClass,
                                                                 IsLoadingThread(transfer), context.owner, field.name));
        }
        transfer.PopMetaFlag();
        if (transfer.IsWritingBack() && context.instance != nullptr)
        {
            place.SetArray(array);
            SetElementCount(place, field, count);
        }
    }
}

template <class TransferFunction>
void TransferNestedArrayTypeTree(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    // The result is not needed; the call is made for its side effect of creating a null list when
    // there is an instance.
    ResolveArrayField(context, field);
    std::int32_t size = 0;
    transfer.BeginTransfer(field.name.c_str(), field.elementTypeName.c_str(), nullptr, field.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
    transfer.BeginTransfer("data", "Generic Mono", nullptr, kNoTransferFlags);
    // The element is described from its class, with no object behind it, so one description serves
    // the array whatever it holds. The depth grows by one, which is what finally ends the
    // description of a class that contains an array of itself.
    TransferScriptFields(ScriptFieldContext{nullptr, field.elementClass, context.depth + 1, context.owner}, transfer);
    transfer.EndTransfer();
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

template <class TransferFunction>
void TransferNestedArray(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    const ArrayFieldPlace place = ResolveArrayField(context, field);
    MonoArray* array = place.GetArray();
    int count = 0;
    if constexpr (TransferFunction::IsReading())
    {
        // Each element takes at least a byte, so the data bounds the count before anything is made.
        std::int32_t stored = 0;
        ReadBinaryArraySize(transfer.GetReader(), stored, 1);
        count = stored;
        // An array of the right length is kept, and its existing elements are read into, so
        // objects held elsewhere stay the same objects. Any other length gets a new array of
        // nulls, which the loop below fills with constructed objects.
        if (context.instance != nullptr && (array == nullptr || GetMonoArrayLength(array) != count))
        {
            array = mono_array_new(mono_domain_get(), field.elementClass, count);
            place.SetArray(array);
        }
        SetElementCount(place, field, count);
        // Without an instance the array is null and the count drops to 0. For a plain array with
        // an instance the length already equals the stored count.
        if (place.list == nullptr)
            count = GetMonoArrayLengthOrZero(array);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        count = ElementCount(place, field);
        std::int32_t written = count;
        // The count is written by itself and the fields of the elements follow directly, which is
        // the order the reading branch expects.
        transfer.Transfer(written, "size");
    }
    else
    {
        count = ElementCount(place, field);
        transfer.PushMetaFlag(field.metaFlags);
    }

    for (int i = 0; i < count && array != nullptr; ++i)
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Stops before another element is constructed. Otherwise a damaged count could cause a
            // long run of objects being made from data that has already run out.
            if (transfer.HasFailed())
                break;
        }
        MonoObject* element = mono_array_get(array, MonoObject*, i);
        // The stored form has no mark for a null element, just the count and the fields of each
        // one. A null slot is therefore filled with a default object even while writing, and it is
        // read back as an object.
        if (element == nullptr)
        {
            element = ConstructObject(field.elementClass);
            mono_array_setref(array, i, element);
        }
        TransferScriptFields(ScriptFieldContext{element, field.elementClass, context.depth + 1, context.owner}, transfer);
    }
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.PopMetaFlag();
}

template <class TransferFunction>
void TransferArrayField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    // The kinds come from DecideElementKind. Double, curve and array are not among its results, so
    // the default case has nothing to report.
    switch (field.elementKind)
    {
    case kScriptFieldBool:
    case kScriptFieldByte: TransferValueArray<std::uint8_t>(context, field, transfer); break;
    case kScriptFieldInt: TransferValueArray<std::int32_t>(context, field, transfer); break;
    case kScriptFieldFloat: TransferValueArray<float>(context, field, transfer); break;
    case kScriptFieldVector2: TransferValueArray<ScriptVector2>(context, field, transfer); break;
    case kScriptFieldVector3: TransferValueArray<ScriptVector3>(context, field, transfer); break;
    case kScriptFieldVector4: TransferValueArray<ScriptVector4>(context, field, transfer); break;
    case kScriptFieldRect: TransferValueArray<ScriptRect>(context, field, transfer); break;
    case kScriptFieldQuaternion: TransferValueArray<ScriptQuaternion>(context, field, transfer); break;
    case kScriptFieldMatrix4x4: TransferValueArray<ScriptMatrix4x4>(context, field, transfer); break;
    case kScriptFieldColor: TransferValueArray<ScriptColor>(context, field, transfer); break;
    case kScriptFieldLayerMask: TransferValueArray<ScriptLayerMask>(context, field, transfer); break;
    case kScriptFieldString: TransferStringArray(context, field, transfer); break;
    case kScriptFieldReference: TransferReferenceArray(context, field, transfer); break;
    case kScriptFieldNested:
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            TransferNestedArrayTypeTree(context, field, transfer);
        else
            TransferNestedArray(context, field, transfer);
        break;
    case kScriptFieldUnsupportedEnum: LogUnsupportedEnum(field, context.owner); break;
    default: break;
    }
}

// ---- single fields -----------------------------------------------------------------------------

template <class T, class TransferFunction>
void TransferInPlace(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    // Zeroed, so a write without an instance stores zeros and not leftover stack memory.
    T scratch{};
    transfer.Transfer(FieldValue(context, field, scratch), field.name.c_str(), field.metaFlags);
}

template <class TransferFunction>
void TransferStringField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    std::string text;
    // Type tree transfers skip this and pass an empty string, since they need the field's name and
    // type but not its text.
    if constexpr (TransferFunction::IsWriting())
        text = StringFromScripting(reinterpret_cast<MonoString*>(GetObjectField(context.instance, field.field)));
    transfer.Transfer(text, field.name.c_str(), field.metaFlags);
    if constexpr (TransferFunction::IsReading())
        SetObjectField(context.instance, field.field, reinterpret_cast<MonoObject*>(StringToScripting(text)));
}

template <class TransferFunction>
void TransferReferenceField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    PPtr<Object> reference;
    // A read fills the reference from the data, so the old value is not looked up. For a type tree
    // without an instance the ID is 0.
    if constexpr (!TransferFunction::IsReading())
        reference.SetInstanceID(WrapperInstanceID(GetObjectField(context.instance, field.field)));
    transfer.TransferWithTypeString(reference, field.name.c_str(), field.typeName.c_str(), field.metaFlags);
    // A read stores its result in every case, a remap only when it writes back. Writes and type
    // trees leave the field as it was.
    bool store = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        store = transfer.IsWritingBack();
    if (store && context.instance != nullptr)
        SetObjectField(context.instance, field.field,
                       ReferenceToScripting(reference.GetInstanceID(), field.klass, IsLoadingThread(transfer),
                                            context.owner, field.name));
}

template <class TransferFunction>
void TransferCurveField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    ScriptCurveFields& curves = GetScriptCurveFields();
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        curves.TransferTypeTree(transfer, field.name.c_str(), field.metaFlags);
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The layout does not record a class for curve fields, so it is taken from the declared
        // type of the field.
        MonoClass* curveClass = mono_class_from_mono_type(mono_field_get_type(field.field));
        // A null curve field receives a new curve object on writing as well as on reading. Without
        // an instance the managed curve is null, and what GetNativeCurve returns for it goes on to
        // Read or Write.
        MonoObject* managed = GetOrConstructObjectField(context.instance, field.field, curveClass);
        void* curve = curves.GetNativeCurve(managed);
        if constexpr (TransferFunction::IsReading())
            curves.Read(transfer, curve, field.name.c_str(), field.metaFlags);
        else
            curves.Write(transfer, curve, field.name.c_str(), field.metaFlags);
    }
}

template <class TransferFunction>
void TransferNestedField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    // A nested object is stored inline without a null mark, so a null field is filled with a
    // default object before it is walked.
    MonoObject* nested = GetOrConstructObjectField(context.instance, field.field, field.klass);
    // The owner stays the outermost script object, so messages about nested fields name the
    // behaviour the data belongs to.
    const ScriptFieldContext inner{nested, field.klass, context.depth + 1, context.owner};
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        transfer.BeginTransfer(field.name.c_str(), field.typeName.c_str(), nullptr, field.metaFlags);
        TransferScriptFields(inner, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remap has no node to open for the nested object, so the field's flags are passed down
        // by pushing them around the inner walk.
        transfer.PushMetaFlag(field.metaFlags);
        TransferScriptFields(inner, transfer);
        transfer.PopMetaFlag();
    }
    else if (nested != nullptr)
    {
        TransferScriptFields(inner, transfer);
    }
}

// Lets a remap skip fields that cannot contain a reference. Unsupported enums are not skipped, so
// that their error is logged in this transfer too.
bool HoldsNoReferences(ScriptFieldKind kind)
{
    return kind != kScriptFieldReference && kind != kScriptFieldNested && kind != kScriptFieldArray &&
           kind != kScriptFieldUnsupportedEnum;
}

template <class TransferFunction>
void TransferField(const ScriptFieldContext& context, const ScriptField& field, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (HoldsNoReferences(field.kind))
            return;
    }
    switch (field.kind)
    {
    case kScriptFieldBool:
        TransferInPlace<std::uint8_t>(context, field, transfer);
        // A single byte is followed by alignment, so the next field starts at an aligned position.
        // Reading and writing both do this and have to agree.
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The byte was read straight into the object, so it is fetched again and corrected
            // there. A stored 2 becomes 1. Without an instance the correction lands in the local
            // variable and has no effect.
            std::uint8_t scratch = 0;
            std::uint8_t& value = FieldValue(context, field, scratch);
            value = NormalizedBool(value);
        }
        break;
    case kScriptFieldByte:
        TransferInPlace<std::uint8_t>(context, field, transfer);
        transfer.Align();
        break;
    case kScriptFieldInt: TransferInPlace<std::int32_t>(context, field, transfer); break;
    case kScriptFieldFloat: TransferInPlace<float>(context, field, transfer); break;
    case kScriptFieldDouble: TransferInPlace<double>(context, field, transfer); break;
    case kScriptFieldVector2: TransferInPlace<ScriptVector2>(context, field, transfer); break;
    case kScriptFieldVector3: TransferInPlace<ScriptVector3>(context, field, transfer); break;
    case kScriptFieldVector4: TransferInPlace<ScriptVector4>(context, field, transfer); break;
    case kScriptFieldRect: TransferInPlace<ScriptRect>(context, field, transfer); break;
    case kScriptFieldQuaternion: TransferInPlace<ScriptQuaternion>(context, field, transfer); break;
    case kScriptFieldMatrix4x4: TransferInPlace<ScriptMatrix4x4>(context, field, transfer); break;
    case kScriptFieldColor: TransferInPlace<ScriptColor>(context, field, transfer); break;
    case kScriptFieldLayerMask: TransferInPlace<ScriptLayerMask>(context, field, transfer); break;
    case kScriptFieldString: TransferStringField(context, field, transfer); break;
    case kScriptFieldReference: TransferReferenceField(context, field, transfer); break;
    case kScriptFieldAnimationCurve: TransferCurveField(context, field, transfer); break;
    case kScriptFieldNested: TransferNestedField(context, field, transfer); break;
    case kScriptFieldArray: TransferArrayField(context, field, transfer); break;
    case kScriptFieldUnsupportedEnum: LogUnsupportedEnum(field, context.owner); break;
    }
}

// Picks out the fields that lead to a deeper class level, directly or through an array; the depth
// limit applies to these.
bool IsNestedClassField(const ScriptField& field)
{
    return field.kind == kScriptFieldNested || (field.kind == kScriptFieldArray && field.elementKind == kScriptFieldNested);
}

// A GUI style nested in a script rebuilds its native style from the fields just read.
void ApplyGUIStyleAfterTransfer(const ScriptFieldContext& context)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (context.instance == nullptr || manager == nullptr || manager->GetCommonClasses().guiStyle == nullptr ||
        context.klass != manager->GetCommonClasses().guiStyle)
        return;
    // Looked up first with zero parameters, so the call is made only when the class or one of its
    // bases has such a method.
    if (FindMethodInClassHierarchyByName(context.klass, "Apply", 0) != nullptr)
        CallMethodByName(context.instance, "Apply", nullptr, context.owner);
}
} // namespace

// Walks one class level of one object. The instance may be null, and then the class alone is
// described or the data goes to scratch values; a null class does nothing. The order of steps has
// to be the same for all transfer kinds, because apart from the element counts the data does not
// say which field comes next.
template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer)
{
    if (context.klass == nullptr)
        return;
    WalkScope scope;
    const ScriptClassLayout& layout = GetScriptClassLayout(context.klass);
    // The base level works on the same object, so instance and depth stay the same. With C
    // deriving from B and B from A, the fields come in the order A, B, C.
    if (layout.baseToWalk != nullptr)
        TransferScriptFields(ScriptFieldContext{context.instance, layout.baseToWalk, context.depth, context.owner}, transfer);
    // The limit is 7, so a level at depth 7 still enters its nested fields. At depth 8 the first
    // nested field ends the level, and plain fields declared after it are left out as well.
    for (const ScriptField& field : layout.fields)
    {
        // Deep enough: this level ends here, in every transfer kind alike.
        if (IsNestedClassField(field) && context.depth > kScriptFieldMaxNestingDepth)
            return;
        // The check before each field also covers a failure in the base level: the derived level
        // then stops before its first field.
        if constexpr (TransferFunction::IsReading())
        {
            // Damaged data ends the read at the field that ran out of bytes; nothing after it is read.
            if (transfer.HasFailed() || StoredDataEndsBefore(context, field, transfer))
                return;
            TransferField(context, field, transfer);
            if (transfer.HasFailed())
            {
                // A probing read runs out of data on purpose, so it is not reported as damage.
                if (!transfer.GetReader().IsProbing())
                    LogDamagedField(field, context.owner);
                // Leaving here also skips the style update below, which therefore runs only after
                // a level has been read to its end.
                return;
            }
        }
        else
        {
            TransferField(context, field, transfer);
        }
    }
    // Managed fields change on a read and on a remap that writes back; in the other transfers
    // there is nothing new to apply.
    bool apply = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        apply = transfer.IsWritingBack();
    if (apply)
        ApplyGUIStyleAfterTransfer(context);
}

void SetScriptFieldsKeepUnresolvedReferences(bool keep)
{
    // One setting for the whole process: it affects reads and remaps on all threads until it is
    // set again.
    gKeepUnresolvedReferences = keep;
}

// The template's body is in this source file, so other files can link against these four
// instantiations only. A new transfer class needs its own line here.
template void TransferScriptFields(const ScriptFieldContext&, TypeTreeTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, BinaryWriteTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, BinaryReadTransfer&);
template void TransferScriptFields(const ScriptFieldContext&, PPtrRemapTransfer&);
