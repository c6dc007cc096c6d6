Shader "ColorMaterialSkips" {
SubShader {
  Pass { ColorMaterial Diffuse Lighting On
  }
  Pass { Material { Emission (1,1,1,1) } }
}
}
