Shader "Programs" {
SubShader {
  Program "vp" { SubProgram "gles" { "!!GLES one" } }
  Pass {
    Program "vp" { SubProgram "opengl" { "!!ARBvp1.0 x" } }
    Program "vp" { SubProgram "gles " { Keywords { "POINT" "SPOT" } "!!ARBvp1.0 y" } }
    Program "xp" { SubProgram { "z" } }
  }
}
}
