Shader "QueueSign" { SubShader { Tags { "Queue" = "Geometry+" } Pass { } } }
