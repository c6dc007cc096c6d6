Shader "NoPass" {
SubShader { }
}
