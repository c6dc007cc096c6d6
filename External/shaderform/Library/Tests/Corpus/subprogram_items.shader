Shader "SubProgramItems" {
SubShader { Pass {
  Program "fp" {
    SubProgram "d3d9" { Keywords { "SKIPPED_KEYWORD" } "ps_2_0 x" }
    SubProgram "gles" {
      Keywords { "DIRECTIONAL" "LIGHTMAP_ON" }
      Bind "vertex" Vertex
      Bind "texcoord" Texcoord
      Float 0 [_Shininess]
      Vector 1 [_Color]
      Matrix 2 [_Object2World] 3
      ConstBuffer "Globals" 64
      Vector 3 [_Buffered]
      BindCB "Globals" 0
      "!!GLES unsupported here"
      SetTexture 0 [_MainTex] 2D
      SetTexture [_BumpMap] 2D
    }
  }
} }
}
