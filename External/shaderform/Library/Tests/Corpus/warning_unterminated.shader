Shader "Unterminated" { SubShader { Pass { } } }
#warning