// A flat colour, for tweens of a material's colour.
Shader "Paint" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
}
SubShader {
    Pass {
        Color [_Color]
    }
}
}
