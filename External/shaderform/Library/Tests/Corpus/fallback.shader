Shader "FallbackSelf" {
SubShader { Pass { } }
Fallback "FallbackSelf"
}
