// Glowing particles: the vertex colour times the soft texture's alpha, added to the frame.
Shader "Particles/Additive" {
Properties { _MainTex ("Particle Texture", 2D) = "white" { } }
SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off
    ZWrite Off
    Cull Off
    Fog { Mode Off }
    Blend SrcAlpha One
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord0
    }
    Pass {
        SetTexture [_MainTex] { combine primary, primary * texture alpha }
    }
}
}
