using System.Runtime.CompilerServices;

namespace VemtaEngine
{
    // A shader with its property values (colours, textures and their scales by property name).
    public class Material : Object
    {
        // The engine's names of a material's main colour and main texture.
        private const string kColorProperty = "_Color";
        private const string kTextureProperty = "_MainTex";

        // A new material of the shader, kept across level loads.
        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithShader(Material mono, Shader shader);

        // (0, 0, 0, 0) when the material has no such colour.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetColor(string propertyName);

        public void SetColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetColor(this, propertyName, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetColor(Material self, string propertyName, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(string propertyName, Texture texture);

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        public Color primaryColor
        {
            get { return GetColor(kColorProperty); }
            set { SetColor(kColorProperty, value); }
        }

        // The main colour under the name game scripts use.
        public Color color
        {
            get { return primaryColor; }
            set { primaryColor = value; }
        }

        public Texture primaryTexture
        {
            set { SetTexture(kTextureProperty, value); }
        }

        public Vector2 primaryTextureScale
        {
            set { SetTextureScale(kTextureProperty, value); }
        }
    }
}
