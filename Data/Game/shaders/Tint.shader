// Level geometry and the primitive models of the prefabs: one flat colour that scripts may tint,
// unlit, so both GL devices draw it alike.
Shader "Game/Tint" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Lighting Off
        Color [_Color]
    }
}
}
