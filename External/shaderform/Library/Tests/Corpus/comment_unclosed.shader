Shader "Unclosed" { SubShader { Pass { } } }
/* open /* nested */ still open
