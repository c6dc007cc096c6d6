Shader "CompareNeedsFunction" {
SubShader { Pass {
  ZTest Pass LEqual
} }
}
