using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed class Screen
    {
        private Screen() {}

        // The screen's size in pixels for its current orientation.
        public static extern int width
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
