// Draws one minus the texture.
Shader "Hidden/Test-Invert" {
Properties { _MainTex ("Texture", Any) = "white" { } }
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        SetTexture [_MainTex] { combine one - texture }
    }
}
}
