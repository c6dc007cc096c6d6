#pragma once
// Which fields of a managed script class are serialized, in which order and as which kind: the
// field list of one class level (its own declared fields; the walker visits the base class first),
// worked out once per class and kept until the script assemblies are reloaded.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;

enum ScriptFieldKind
{
    kScriptFieldBool,
    kScriptFieldByte,        // byte, and enums over byte (type-tree flags differ)
    kScriptFieldInt,         // int and enums over int
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector2,
    kScriptFieldVector3,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldColor,
    kScriptFieldLayerMask,
    kScriptFieldReference,
    kScriptFieldAnimationCurve,
    kScriptFieldNested,
    kScriptFieldArray,
    // Logged as an error on every transfer that meets it; nothing is transferred.
    kScriptFieldUnsupportedEnum,
};

struct ScriptField
{
    MonoClassField* field = nullptr;
    std::string name;
    // Offset of the field inside its (reference-type) object.
    std::uint32_t offset = 0;
    ScriptFieldKind kind = kScriptFieldInt;
    std::uint32_t metaFlags = 0;
    // References: the declared class and its type-tree name "PPtr<$Name>". Nested: the class.
    MonoClass* klass = nullptr;
    std::string typeName;

    // Arrays and lists: the element kind and class (references, nested classes and enums).
    ScriptFieldKind elementKind = kScriptFieldInt;
    MonoClass* elementClass = nullptr;
    std::string elementTypeName;
    // Lists: the list class and its backing array and item count, found by name.
    MonoClass* listClass = nullptr;
    MonoClassField* listItems = nullptr;
    MonoClassField* listSize = nullptr;
};

struct ScriptClassLayout
{
    // The base class whose fields come first, or null where the climb stops.
    MonoClass* baseToWalk = nullptr;
    std::vector<ScriptField> fields;
};

// The layout of one class level; the reference stays valid until the cache is cleared.
const ScriptClassLayout& GetScriptClassLayout(MonoClass* klass);
// Called when the script assemblies are reloaded.
void ClearScriptClassLayouts();

// Whether instances of the class are serialized inline as a nested class.
bool IsNestedSerializableClass(MonoClass* klass);

enum
{
    kScriptFieldMetaFlags = 0x800,
    kScriptFieldByteMetaFlags = 0x900,
    // Fields of nested classes below this depth end their class level's walk.
    kScriptFieldMaxNestingDepth = 7,
};
