// Level geometry whose material a low-end device may give a smaller texture: the texture times
// the flat colour, unlit. The texture is white until then, so it draws as the flat colour.
Shader "Game/Level" {
Properties {
    _MainTex ("Texture", 2D) = "white" { }
    _Color ("Colour", Color) = (1, 1, 1, 1)
}
SubShader {
    Pass {
        Lighting Off
        Color [_Color]
        SetTexture [_MainTex] { combine texture * primary }
    }
}
}
