// A camera's depth texture: opaque objects drawn into the depth buffer, their linear depth (0 at
// the eye, just under 1 at the far plane) also written to colour, the high 8 bits in red and the
// low 8 in green.
Shader "Hidden/Camera-DepthTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" { SubProgram "gles" { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
varying highp float v_depth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp float v_depth;
void main() {
    highp vec2 bits = fract(vec2(1.0, 255.0) * clamp(v_depth, 0.0, 0.99998));
    bits.x -= bits.y / 255.0;
    gl_FragColor = vec4(bits, 0.0, 1.0);
}
#endif
" } }
    }
}
}
