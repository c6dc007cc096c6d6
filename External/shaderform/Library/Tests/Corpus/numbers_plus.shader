Shader "NumbersPlus" {
SubShader { Pass {
  Offset +1, 1e5
} }
}
