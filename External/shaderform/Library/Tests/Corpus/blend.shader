Shader "Blend" {
SubShader {
  Pass { Blend One One }
  Pass { Blend SrcAlpha OneMinusSrcAlpha, Zero One }
  Pass { Blend DstColor Zero Blend Off }
  Pass { Material { Diffuse [_Color] Ambient (1, 1, 1) Specular ([_R], 0, [_B], 1) Shininess [_Shininess] } SeparateSpecular On Color [_Tint] AlphaToMask True }
}
}
