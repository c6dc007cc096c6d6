using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // Four byte channels. Compares, hashes and prints through the class library's value-type defaults.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }

        // Each channel clamped to 0..1 and scaled by 255, truncated; NaN gives 0.
        public static implicit operator Color32(Color c)
        {
            return new Color32(ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a));
        }

        static byte ChannelToByte(float channel)
        {
            double scaled = (double)Mathf.Clamp01(channel) * 255.0;
            if (double.IsNaN(scaled))
                return 0;
            return (byte)(uint)scaled;
        }
    }
}
