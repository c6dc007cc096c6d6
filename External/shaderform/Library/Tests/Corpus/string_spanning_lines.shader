Shader "Spanning" {
SubShader { Tags { "Key" = "line one
line two
line three" } Pass { Cull Sideways } }
}
