Shader "QueueDown" { SubShader { Tags { "QUEUE" = "geometry-10" } Pass { } } }
