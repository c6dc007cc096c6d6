Shader "Grab" {
SubShader {
  GrabPass { Name "grab" Tags { "A" = "1" } Tags { "A" = "2" "B" = "3" } }
  Pass { }
}
}
