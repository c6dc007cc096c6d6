// Unlit: the vertex colour times the texture (white when none is set), drawn from both sides.
Shader "Fixtures/Vertex Colour" {
Properties { _MainTex ("Texture", Any) = "white" { } }
SubShader {
    Lighting Off
    Cull Off
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord0
    }
    Pass {
        SetTexture [_MainTex] { combine primary * texture }
    }
}
}
