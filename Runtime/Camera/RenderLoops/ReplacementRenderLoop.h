#pragma once
// Drawing the visible renderers with another shader than their materials' own. With a tag, each
// material is drawn with the replacement shader's subshader whose value of that tag equals the
// value the material's own shader gives it in its first subshader; materials without the tag, or
// with a value the replacement shader does not offer, are not drawn. Without a tag every material
// is drawn with the first subshader. The materials' property values are kept.

#include <string>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"

class Material;
class Renderer;
class Shader;

struct ReplacementRenderObject
{
    float depth;  // view-space depth of the renderer's bounds centre; larger is nearer
    int subShaderIndex;
    Material* material;
    Renderer* renderer;
    Shader* shader;
    int materialIndex;
};

// Draws the list for the render manager's current camera.
void RenderWithReplacementShader(const std::vector<Renderer*>& visible, Shader& shader, const std::string& tag);
// Appends the record for one renderer material when the replacement shader has a subshader for it.
void AddReplacementRenderObject(std::vector<ReplacementRenderObject>& records, Material* material, Shader& shader,
                                bool noTag, int tagID, Renderer& renderer, float depth, int materialIndex);
// Sorts by subshader, then nearest first, and draws every pass of each record.
void DrawReplacementRenderObjects(const Matrix4x4f& worldToCamera, std::vector<ReplacementRenderObject>& records);
