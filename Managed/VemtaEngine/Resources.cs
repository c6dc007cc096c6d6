using System;
using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed class Resources
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();

        public static Object Load(string path)
        {
            return Load(path, typeof(Object));
        }
    }
}
