// Sprites and text of the game's batches: the atlas times the vertex colour, alpha blended over
// the frame, unlit and without depth writes, so both GL devices draw it with the fixed pipeline.
Shader "Game/Sprite" {
Properties {
    _MainTex ("Atlas", 2D) = "white" { }
    _Color ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off
    ZWrite Off
    Cull Off
    Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord0
    }
    Pass {
        SetTexture [_MainTex] { combine texture * primary }
    }
}
}
