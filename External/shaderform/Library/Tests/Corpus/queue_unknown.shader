Shader "QueueUnknown" { SubShader { Tags { "Queue" = "Foo" } Pass { } } }
