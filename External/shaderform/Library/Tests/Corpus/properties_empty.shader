Shader "EmptyProperties" {
Properties { }
SubShader { Pass { } }
}
