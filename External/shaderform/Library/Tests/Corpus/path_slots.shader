Shader "PathSlots" {
SubShader { Pass { Tags { "LightMode" = "ForwardBase" } } }
SubShader { Pass { Tags { "LightMode" = "Vertex" } } }
}
