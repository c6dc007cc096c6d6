// The players' aim lines: the vertex colours of the line (the default texture is white), alpha
// blended over the frame, unlit and without depth writes, alike on both GL devices.
Shader "Game/Aim Line" {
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
