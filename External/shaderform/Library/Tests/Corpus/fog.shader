Shader "Fog" {
SubShader {
  Pass { Fog { Mode Linear Color (1, 0, 0, 1) Density 0.5 Range 1, 10 } }
  Pass { Fog { Mode Global } }
  Pass { Fog { Mode Off Color [_FogTint] Density [_Density] } }
  Pass { Fog { Mode Exp2 } Lighting On }
}
}
