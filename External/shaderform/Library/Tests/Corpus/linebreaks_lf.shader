Shader "LineBreaks" {
/* outer /* nested
*/ still outer */
#line 40
SubShader {
  Pass { }
  Pass { Cull Sideways }
}
}
