using System;

namespace VemtaEngine
{
    // Attribute questions the engine asks about script classes.
    internal class AttributeHelperEngine
    {
        static Type[] GetRequiredComponents(Type klass) { return null; }
        static bool CheckIsEditorScript(Type klass) { return false; }
    }
}
