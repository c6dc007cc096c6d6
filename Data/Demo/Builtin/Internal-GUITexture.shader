// Screen-space textures of the GUI: the texture times the vertex colour, doubled (a colour of 0.5
// shows the texture as it is), blended over what is drawn.
Shader "Hidden/Internal-GUITexture" {
Properties { _MainTex ("Texture", Any) = "white" { } }
SubShader {
    Tags { "ForceSupported" = "True" }
    Lighting Off
    Blend SrcAlpha OneMinusSrcAlpha
    Cull Off
    ZWrite Off
    Fog { Mode Off }
    ZTest Always
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord0
    }
    Pass {
        SetTexture [_MainTex] { combine primary * texture double, primary * texture double }
    }
}
}
