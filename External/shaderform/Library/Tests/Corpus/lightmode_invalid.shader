Shader "LightModeInvalid" { SubShader { Pass { Tags { "LightMode" = "Vertexlit" } } } }
