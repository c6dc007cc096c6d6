using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed class SystemInfo
    {
        public static extern string operatingSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
