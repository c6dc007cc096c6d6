Shader "BindChannels" {
SubShader { Pass {
  BindChannels {
    Bind "Vertex", vertex
    Bind "normal", normal
    Bind "texcoord", texcoord0
    Bind "Color", Attr3
    Bind "TEXCOORD1", texcoord
  }
  SetTexture [_A]
  SetTexture [_B]
} }
}
