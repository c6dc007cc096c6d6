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
