Shader "Directives" {
#warning look here
SubShader { Pass { } }
#error broken here
}
