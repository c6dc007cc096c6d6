/*
 * Collects one record for each renderer material that the replacement shader can serve, sorts the
 * records and draws them one by one without batching. RenderWithReplacementShader resolves the tag
 * and the current camera and computes one depth per renderer. AddReplacementRenderObject then
 * picks the subshader or drops the material, and DrawReplacementRenderObjects sets the view matrix
 * and walks the passes. Render queues play no part in the order.
 */
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include <algorithm>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

void AddReplacementRenderObject(std::vector<ReplacementRenderObject>& records, Material* material, Shader& shader,
                                bool noTag, int tagID, Renderer& renderer, float depth, int materialIndex)
{
    if (material == nullptr)
        material = Material::GetDefault();
    if (material == nullptr)
        return;
    int subShader = 0;
    if (!noTag)
    {
        const Shader* own = material->GetShader();
        const ShaderForm::IntShader* parsed = own != nullptr ? own->GetShaderFormShader() : nullptr;
        // A missing shader or parsed form gives -1, which is handled like a material without a
        // usable tag value: it gets no record.
        const int value = parsed != nullptr ? parsed->GetTagValue(tagID, true) : -1;
        if (value < 0)
            return;
        subShader = shader.GetSubShaderWithTagValue(tagID, value);
        if (subShader < 0)
            return;
    }
    records.push_back(ReplacementRenderObject{depth, subShader, material, &renderer, &shader, materialIndex});
}

void DrawReplacementRenderObjects(const Matrix4x4f& worldToCamera, std::vector<ReplacementRenderObject>& records)
{
    // Subshader comes before depth, so a far object using subshader 0 is drawn before a near one
    // using subshader 1.
    std::sort(records.begin(), records.end(), [](const ReplacementRenderObject& a, const ReplacementRenderObject& b) {
        if (a.subShaderIndex != b.subShaderIndex)
            return a.subShaderIndex < b.subShaderIndex;
        return a.depth > b.depth;
    });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera.GetPtr());
    // The index is kept across calls; while it is still negative, the lookup is tried again on the
    // next call.
    static int scaleIndex = -1;
    if (scaleIndex < 0)
        FindBuiltinVectorParam("vemta_Scale", &scaleIndex);
    for (const ReplacementRenderObject& record : records)
    {
        // Set again for each record, before its custom properties are applied, so that a value
        // left from the previous object does not carry over.
        if (scaleIndex >= 0)
            device.GetBuiltinParamValues().SetVector(scaleIndex, 0, 0, 0, 1);
        Renderer& renderer = *record.renderer;
        renderer.ApplyCustomProperties(record.materialIndex);
        const int passes = record.shader->GetPassCount(record.subShaderIndex);
        for (int pass = 0; pass < passes; ++pass)
        {
            const ChannelAssigns* channels =
                record.material->SetPassWithShader(pass, record.shader, record.subShaderIndex);
            // Without channels there is nothing to draw this pass with; the record's later passes
            // are still tried.
            if (channels == nullptr)
                continue;
            Matrix4x4f matrix;
            const int transformType = GetRendererDrawMatrix(renderer, matrix);
            SetupObjectMatrix(matrix, transformType);
            renderer.Render(renderer.GetSubsetIndex(record.materialIndex), *channels);
        }
    }
}

void RenderWithReplacementShader(const std::vector<Renderer*>& visible, Shader& shader, const std::string& tag)
{
    const bool noTag = tag.empty();
    const int tagID = noTag ? -1 : GetShaderTagID(tag);
    Camera* camera = RenderManager::GetCurrentCamera();
    if (camera == nullptr)
        return;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    std::vector<ReplacementRenderObject> records;
    records.reserve(visible.size() / 4);
    for (Renderer* renderer : visible)
    {
        if (renderer == nullptr || !renderer->IsInScene())
            continue;
        const Vector3f c = renderer->GetCachedWorldAABB().GetCenter();
        // Depth needs only the third row of the matrix, so the full transform is not computed.
        // With the row 0, 0, 1, -10, centres at z 4 and z 7 give -6 and -3, and the second is
        // nearer.
        const float depth = worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y +
                            worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
            AddReplacementRenderObject(records, renderer->GetMaterial(i).Resolve(), shader, noTag, tagID, *renderer,
                                       depth, i);
    }
    DrawReplacementRenderObjects(worldToCamera, records);
}
