Shader "QueueUp" { SubShader { Tags { "Queue" = "Transparent+1" } Pass { } } }
