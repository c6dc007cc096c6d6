Shader "Inheritance" {
Category {
  Tags { "Queue" = "Transparent+1" "RenderType" = "Category" }
  Blend SrcAlpha OneMinusSrcAlpha
  SubShader {
    Tags { "RenderType" = "SubShader" "LightMode" = "ForwardBase" }
    Name "base"
    Cull Front
    Pass { }
    Lighting On
    Pass { Name "own" Cull Back }
  }
}
}
