// Immediate-mode GUI text: the font texture's alpha tinted with _Color, multiplied by the clip
// texture, which is opaque only inside the current clip rectangle.
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" { }
    _Color ("Text Color", Color) = (1, 1, 1, 1)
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
        Bind "TexCoord", texcoord0
    }
    Pass {
        Color [_Color]
        SetTexture [_MainTex] { combine primary, texture * primary }
        SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
}
}
