// Immediate-mode GUI backgrounds, images, cursors and selections: the texture times the vertex
// colour, its alpha multiplied by the clip texture, which is opaque only inside the current clip
// rectangle (its coordinates come from the eye-space position through the clip matrix).
Shader "Hidden/Internal-GUITextureClip" {
Properties {
    _MainTex ("Texture", 2D) = "white" { }
    _GUIClipTexture ("Clip Texture", 2D) = "white" { TexGen EyeLinear Matrix [_GUIClipTextureMatrix] }
}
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
        SetTexture [_MainTex] { combine primary * texture }
        SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
}
}
