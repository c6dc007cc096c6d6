#pragma once
// Moves the serialized fields of a managed script instance between the managed object and one of
// the engine's transfers (type tree, binary write, binary read, reference remapping), in the
// layout of ScriptFieldLayout. Primitive and math fields are copied in place at their offsets;
// references, strings, arrays, lists and nested objects go through the managed runtime.

typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
class Object;

struct ScriptFieldContext
{
    // The object whose fields are transferred; null for type trees of array elements.
    MonoObject* instance;
    // The class whose declared fields this level walks (its bases are walked first).
    MonoClass* klass;
    // 0 for the script's own class.
    int depth;
    // The behaviour being transferred, named in messages.
    Object* owner;
};

// Instantiated for TypeTreeTransfer, BinaryWriteTransfer, BinaryReadTransfer and PPtrRemapTransfer.
template <class TransferFunction>
void TransferScriptFields(const ScriptFieldContext& context, TransferFunction& transfer);

// For the data tools that write files: a reference field given an object of another file (which
// the tool does not hold in memory) keeps that object's instance ID in a wrapper of the field's
// class without a native object, so that writing the field writes the reference. Off in the
// player, where a reference to an object that cannot be found reads as null.
void SetScriptFieldsKeepUnresolvedReferences(bool keep);
