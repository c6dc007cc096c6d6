Shader "ColorMaskOff" {
SubShader { Pass {
  ColorMask Off
} }
}
