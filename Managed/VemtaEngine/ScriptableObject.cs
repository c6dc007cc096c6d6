using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // A script object that lives without a game object; the engine keeps it as a behaviour without
    // a game object.
    [StructLayout(LayoutKind.Sequential)]
    public class ScriptableObject : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ScriptableObject();
    }
}
