Shader "Compare" {
SubShader {
  Pass { ZTest LEqual AlphaTest Greater [_Cutoff] }
  Pass { zTeSt gEqUaL AlphaTest Off }
  Pass { ZTest True ZWrite Off }
  Pass { ZTest Off AlphaTest LESS 0.25 }
}
}
