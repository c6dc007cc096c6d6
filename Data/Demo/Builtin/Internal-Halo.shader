// Light halos: the falloff disc's alpha times the vertex colour, added to the frame.
Shader "Hidden/Internal-Halo" {
SubShader {
    Tags { "RenderType" = "Overlay" }
    ZWrite Off
    Cull Off
    Fog { Color (0, 0, 0, 0) }
    Blend OneMinusDstColor One
    AlphaTest Greater 0
    ColorMask RGB
    Pass {
        BindChannels {
            Bind "Vertex", vertex
            Bind "Color", color
            Bind "TexCoord", texcoord0
        }
        SetTexture [_HaloFalloff] { combine primary * texture alpha, texture alpha }
    }
}
}
