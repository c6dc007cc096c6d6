// Copies a texture onto the target unchanged.
Shader "Hidden/BlitCopy" {
Properties { _MainTex ("Texture", Any) = "white" { } }
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        SetTexture [_MainTex] { combine texture }
    }
}
}
