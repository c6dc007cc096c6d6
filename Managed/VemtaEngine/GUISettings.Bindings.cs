using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public sealed partial class GUISettings
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetCursorFlashSpeed();
    }
}
