Shader "ColorMask" {
SubShader {
  Pass { ColorMask RGB }
  Pass { ColorMask a }
  Pass { ColorMask 0 }
  Pass { ColorMask GBAR }
}
}
