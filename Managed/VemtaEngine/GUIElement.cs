using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // A screen-space element the camera's GUI layer draws, placed by its Transform.
    public class GUIElement : Behaviour {}

    public sealed class GUIText : GUIElement
    {
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }

    public sealed class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color value = new Color(); INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_color(ref Color value);
    }
}
