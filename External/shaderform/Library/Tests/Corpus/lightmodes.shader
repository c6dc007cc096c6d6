Shader "LightModes" {
SubShader { LOD 100
  Tags { "IgnoreProjector" = "True" }
  Pass { Tags { "LightMode" = "Vertex" } Lighting On }
  Pass { Tags { "LightMode" = "forwardbase" } }
  Pass { Tags { "LightMode" = "ForwardAdd" "RequireOptions" = "SoftVegetation" } }
  Pass { Tags { "LightMode" = "ShadowCaster" } }
}
SubShader { Pass { } }
}
