// A camera's depth-normals texture: for opaque objects, the view-space normal's x and y mapped
// from -1..1 to 0..1 in red and green, and the linear depth (0 at the eye, just under 1 at the far
// plane) in 16 bits, the high 8 in blue and the low 8 in alpha.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" { SubProgram "gles" { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
varying highp vec4 v_normalDepth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v_normalDepth.xyz = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
    v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 v_normalDepth;
void main() {
    highp vec3 n = normalize(v_normalDepth.xyz);
    highp vec2 bits = fract(vec2(1.0, 255.0) * clamp(v_normalDepth.w, 0.0, 0.99998));
    bits.x -= bits.y / 255.0;
    gl_FragColor = vec4(n.xy * 0.5 + 0.5, bits);
}
#endif
" } }
    }
}
}
