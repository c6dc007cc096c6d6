Shader "BindChannelsInvalid" {
SubShader { Pass {
  BindChannels {
    Bind "Vertex", normal
    Bind "uv", Attr0
  }
} }
}
