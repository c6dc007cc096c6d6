Shader "Numbers" {
SubShader { Pass {
  Offset -.5, 1.5.3
} }
}
