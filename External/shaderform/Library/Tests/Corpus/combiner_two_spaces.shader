Shader "TwoSpaces" {
SubShader { Pass {
  SetTexture [_A] { combine previous  alpha }
} }
}
