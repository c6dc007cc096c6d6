using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    public class Texture : Object
    {
        public virtual int width
        {
            get { return Internal_GetWidth(this); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(Texture mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(Texture mono);
    }

    public sealed class Texture2D : Texture
    {
        // The pixels of a mip level, row by row from the bottom.
        public Color[] GetPixels(int miplevel)
        {
            int blockWidth = width >> miplevel;
            int blockHeight = height >> miplevel;
            return GetPixels(0, 0, blockWidth < 1 ? 1 : blockWidth, blockHeight < 1 ? 1 : blockHeight, miplevel);
        }

        // A block of a mip level; null when the block is too large to hold.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);
    }
}
