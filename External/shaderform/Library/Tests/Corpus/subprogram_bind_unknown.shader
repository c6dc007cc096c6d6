Shader "SubProgramBindUnknown" {
SubShader { Pass {
  Program "vp" { SubProgram { Bind "uv" Texcoord "!!GLES x" } }
} }
}
