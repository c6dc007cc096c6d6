Shader "Queues" {
SubShader { Tags { Queue = Transparent } Pass { } }
}
