Shader "FallbackOff" {
SubShader { Pass { } }
Fallback "Somewhere", 1
Fallback Off
Dependency "BaseMap" = "Diffuse"
}
