#pragma once
// Drawing a skybox material around a camera: six faces, one pass each, for a six-pass material;
// otherwise one backdrop quad in view space with the first pass. Drawn at the far plane at infinity
// so that it stays behind everything the opaque objects drew.

class Camera;
class Material;

void RenderSkybox(Material* material, Camera& camera);
