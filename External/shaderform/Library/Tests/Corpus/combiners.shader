Shader "Combiners" {
SubShader { Pass {
  SetTexture [_A] { combine texture }
  SetTexture [_B] { combine texture * primary double }
  SetTexture [_C] { combine one - texture * primary }
  SetTexture [_D] { combine previous + texture, previous alpha + texture alpha quad }
  SetTexture [_E] { combine previous +- constant, texture - primary }
  SetTexture [_F] { combine previous dot3 texture, previous dot3rgba texture }
  SetTexture [_G] { combine texture lerp (constant) previous }
  SetTexture [_H] { combine texture * constant + previous }
  SetTexture [_I] { combine texture * constant +- previous }
  SetTexture [_J] { combine texture * constant - previous alpha }
  SetTexture [_K] { constantColor (1, 0.5, 0.25, 0) combine constant Matrix [_Rotation] }
  SetTexture [_L] { ConstantColor [_Tint] combine Primary Alpha * Texture }
  SetTexture [_M]
} }
}
