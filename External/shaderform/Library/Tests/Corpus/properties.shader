Shader "Properties" {
Properties {
  _Color ("Main Color", Color) = (1, 0, 0)
  _Tint ("Tint", Color) = (0.5, 0.5, 0.5, 0.25)
  _Offset ("Offset", Vector) = (1, 2, 3, 4)
  _Four ("Float with four numbers", Float) = (5, 6, 7, 8)
  _Shininess ("Shininess", Float) = 0.7
  _Cutoff ("Cutoff", Range (0.01, 1)) = 0.7
  _MainTex ("Base (RGB)", 2D) = "white" {}
  _Cube ("Reflection", Cube) = "" { TexGen CubeReflect }
  _Detail ("Detail", 2D) = "gray" { Matrix [_DetailMatrix] 3D LightmapMode }
  _AnyTex ("Any", Any) = "black" {}
}
SubShader { Pass { SetTexture [_MainTex] } }
}
