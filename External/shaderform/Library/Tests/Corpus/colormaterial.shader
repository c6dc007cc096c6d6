Shader "ColorMaterial" {
SubShader {
  Pass { ColorMaterial AmbientAndDiffuse Lighting On }
  Pass { colormaterial emission }
}
}
