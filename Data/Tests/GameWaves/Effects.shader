// Effect objects of the test scene: a flat colour that scripts tint.
Shader "GamePlayers/Effects" {
Properties { _Color ("Main Color", Color) = (1,1,1,1) }
SubShader {
    Pass {
        Lighting Off
        Color [_Color]
    }
}
}
