Shader "PathSlotsBetterFirst" {
SubShader { Pass { Tags { "LightMode" = "Vertex" } } }
SubShader { Pass { Tags { "LightMode" = "ForwardBase" } } }
}
