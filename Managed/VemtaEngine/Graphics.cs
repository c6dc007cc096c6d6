using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VemtaEngine
{
    // What DrawTexture receives by address.
    [StructLayout(LayoutKind.Sequential)]
    struct DrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        public Material mat;
    }

    // Immediate drawing: textured screen rectangles and full-screen blits between render textures.
    public sealed class Graphics
    {
        Graphics() {}

        // Draws a texture in GUI coordinates; borders keep their pixel size, a null material draws
        // with the GUI texture material.
        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder,
                                       int rightBorder, int topBorder, int bottomBorder, Color color, Material mat)
        {
            DrawTextureArguments arguments = new DrawTextureArguments();
            arguments.screenRect = screenRect;
            arguments.texture = texture;
            arguments.sourceRect = sourceRect;
            arguments.leftBorder = leftBorder;
            arguments.rightBorder = rightBorder;
            arguments.topBorder = topBorder;
            arguments.bottomBorder = bottomBorder;
            arguments.color = color;
            arguments.mat = mat;
            DrawTexture(ref arguments);
        }

        public static void DrawTexture(Rect screenRect, Texture texture)
        {
            DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(0.5f, 0.5f, 0.5f, 0.5f), null);
        }

        // Copies source into dest (null: the screen).
        public static void Blit(Texture source, RenderTexture dest)
        {
            Internal_BlitCopy(source, dest);
        }

        // Draws source through every pass of the material (pass -1) or one pass into dest (null: the screen).
        public static void Blit(Texture source, RenderTexture dest, Material mat, int pass)
        {
            Internal_BlitMaterial(source, dest, mat, pass);
        }

        public static void Blit(Texture source, RenderTexture dest, Material mat)
        {
            Internal_BlitMaterial(source, dest, mat, -1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void DrawTexture(ref DrawTextureArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitCopy(Texture source, RenderTexture dest);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass);
    }
}
