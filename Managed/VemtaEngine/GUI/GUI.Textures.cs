namespace VemtaEngine
{
    // Textures drawn into a rectangle, stretched, cropped or fitted to it.
    public partial class GUI
    {
        public static void DrawTexture(Rect position, Texture image)
        {
            DrawTexture(position, image, ScaleMode.StretchToFill, true, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0);
        }

        // Draws only in repaint; an image aspect of 0 takes the texture's own. A missing texture or an
        // empty rectangle draws nothing.
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            Event evt = Event.current;
            if (evt == null || evt.type != EventType.Repaint || image == null)
                return;
            if (imageAspect == 0)
            {
                if (image.height == 0)
                    return;
                imageAspect = (float)image.width / image.height;
            }
            if (position.width == 0 || position.height == 0 || float.IsNaN(imageAspect) || imageAspect <= 0)
                return;
            Rect screenRect, sourceRect;
            if (!CalculateScaledTextureRects(position, scaleMode, imageAspect, out screenRect, out sourceRect))
                return;
            Material material = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(screenRect, image, sourceRect, 0, 0, 0, 0, color, material);
        }
    }
}
