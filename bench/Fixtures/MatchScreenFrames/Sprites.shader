// Sprite batches of the match screen benchmark scene: the vertex colour times the atlas, blended over what is drawn.
Shader "GameFront/Sprites" {
Properties { _MainTex ("Atlas", 2D) = "white" { } }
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
        SetTexture [_MainTex] { combine primary * texture }
    }
}
}
