using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed class Shader : Object
    {
        // The shader of that name among the player's shaders; null when none carries it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);
    }
}
