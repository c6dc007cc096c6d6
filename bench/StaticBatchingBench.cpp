// Static batching: 500 cubes sharing one vertex-lit material, baked into one combined mesh with a
// sub-mesh per cube and drawn by 500 mesh renderers that each name their sub-mesh, against the
// anchor: the same 500 cubes as renderers with meshes of their own, drawn one by one (dynamic
// batching off), on the OpenGL ES 1.1 device. "ratio" = anchor frame time / batched frame time;
// the draw calls of one frame of each are reported beside it.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Filters/Mesh/Tests/SubsetIndicesForTests.h"
#include "Runtime/Misc/BuildSettings.h"
#include "bench/LevelCubesScene.h"

namespace
{
// The combined mesh has 500 * 24 = 12,000 vertices, which 16-bit indices can reach. They would run
// out above 2,730 cubes.
const int kCubes = 500;

struct StaticCubesScene
{
    // The scene destroys what these two lists hold, so whatever it creates has to be entered in
    // one of them.
    std::vector<GameObject*> objects;
    std::vector<Object*> assets;
    Camera* camera = nullptr;

    // Each scene's objects are on a layer of their own, which only its camera sees.
    StaticCubesScene(bool combined, std::uint32_t layer) : m_Layer(layer)
    {
        GetRenderSettingsPtr()->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
        shader->SetScript("Shader \"Bench/Lit\" { SubShader { Pass { Material { Diffuse (0.8,0.7,0.6,1) "
                          "Ambient (1,1,1,1) } Lighting On } } }",
                          true);
        Material* material = Material::CreateMaterial(shader, 0);
        assets.push_back(shader);
        assets.push_back(material);

        const CubeMesh cube(0.02f);
        std::vector<Vector3f> positions, normals;
        std::vector<std::vector<std::uint16_t>> subMeshes;
        for (int i = 0; i < kCubes; ++i)
        {
            // A grid of 25 columns and 20 rows: cube 0 lies at (-1.2, -1.0) and cube 499, in
            // column 24 and row 19, at (1.2, 0.9). The offset is added to the vertices in both
            // modes, so no game object has to be moved.
            const Vector3f offset(-1.2f + 0.1f * float(i % 25), -1.0f + 0.1f * float(i / 25), 2.0f);
            // The number of vertices already gathered, taken before this cube adds its own. Cube 3
            // starts at 72, so its index 5 becomes 77. A mesh of its own starts at 0.
            const std::uint16_t base = combined ? std::uint16_t(positions.size()) : 0;
            // Separate meshes start from empty arrays for each cube, while the combined one lets
            // them grow over the whole loop.
            if (!combined)
            {
                positions.clear();
                normals.clear();
                subMeshes.clear();
            }
            for (int v = 0; v < 24; ++v)
            {
                positions.push_back(Vector3f(cube.positions[size_t(3 * v)], cube.positions[size_t(3 * v + 1)],
                                             cube.positions[size_t(3 * v + 2)]) +
                                    offset);
                normals.push_back(Vector3f(cube.normals[size_t(3 * v)], cube.normals[size_t(3 * v + 1)],
                                           cube.normals[size_t(3 * v + 2)]));
            }
            // One entry is added per cube, so in the combined mesh sub-mesh i is cube i. The
            // renderers made after the loop rely on this.
            subMeshes.emplace_back();
            for (std::uint16_t index : cube.indices)
                subMeshes.back().push_back(std::uint16_t(base + index));
            if (!combined)
                AddRenderer(*MakeMesh(positions, normals, subMeshes), *material, -1);
        }
        if (combined)
        {
            Mesh& mesh = *MakeMesh(positions, normals, subMeshes);
            for (int i = 0; i < kCubes; ++i)
                AddRenderer(mesh, *material, i);
        }

        camera = AddLightAndCamera(objects, layer);
        Renderer::ProcessPendingUpdates();
    }
    ~StaticCubesScene()
    {
        // The game objects go first, since their renderers refer to the meshes and the material
        // among the assets.
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
        for (Object* asset : assets)
            Object::DestroyAndDelete(asset);
    }

    // The new mesh is entered in the assets, so the caller must not delete it. The sub-mesh count
    // is set before the indices, which are stored by sub-mesh number, and the bounds are computed
    // once the geometry is complete.
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                   const std::vector<std::vector<std::uint16_t>>& subMeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        mesh->Awake(4);
        mesh->SetVertices(positions.data(), unsigned(positions.size()));
        mesh->SetNormals(normals.data(), int(normals.size()));
        mesh->SetSubMeshCount(unsigned(subMeshes.size()));
        for (size_t k = 0; k < subMeshes.size(); ++k)
            mesh->SetIndicesUInt16(subMeshes[k].data(), unsigned(subMeshes[k].size()), unsigned(k), false);
        mesh->RecalculateBounds();
        assets.push_back(mesh);
        return mesh;
    }

    // subMesh -1: the renderer draws its mesh whole.
    void AddRenderer(Mesh& mesh, Material& material, int subMesh)
    {
        GameObject& go = CreateGameObjectWithComponents("Cube", {"MeshFilter", "MeshRenderer"});
        objects.push_back(&go);
        go.SetLayer(m_Layer);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
        Renderer& renderer = *go.QueryComponent<Renderer>();
        renderer.SetMaterial(material.GetInstanceID(), 0);
        if (subMesh >= 0)
            SetSubsetIndicesThroughStoredForm(renderer, {std::uint32_t(subMesh)});
    }

    // FinishRendering is part of the frame, so the timed span takes in the device's finishing step
    // as well as the submission of the draws.
    void DrawFrame()
    {
        camera->Render();
        GetGfxDevice().FinishRendering();
    }

    std::uint32_t m_Layer;
};

// The counters are reset first, so the result covers exactly one frame. It is called after the
// timing loop and doesn't disturb the measured times.
int DrawCallsOfOneFrame(BenchContext& context, StaticCubesScene& scene)
{
    context.device->GetFrameStats().ResetFrame();
    scene.DrawFrame();
    return context.device->GetFrameStats().GetDrawStats().calls;
}
}  // namespace

static void BM_StaticBatchToUnbatchedRatio(benchmark::State& state)
{
    // Declared before the scenes and so destroyed after them: their meshes are deleted while the
    // device still exists.
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    InitializeEngineOnce();
    // This setting is shared by the whole process, so it is switched on again at the end. The
    // early return above comes before the change and has nothing to undo.
    GetBuildSettings().SetEnableDynamicBatching(false);
    // Both scenes are alive at once. If they shared a layer, each camera would draw the cubes of
    // both.
    StaticCubesScene batched(true, 8);
    StaticCubesScene unbatched(false, 9);
    batched.DrawFrame();  // uploads the meshes
    unbatched.DrawFrame();
    double batchedSeconds = 0, unbatchedSeconds = 0;
    for (auto _ : state)
    {
        // Done before each frame and outside the timed part, so that neither side gains from
        // device state which the other left behind.
        context.device->InvalidateState();
        unbatchedSeconds += SecondsOf([&] { unbatched.DrawFrame(); });
        context.device->InvalidateState();
        batchedSeconds += SecondsOf([&] { batched.DrawFrame(); });
    }
    // Totals over the 50 iterations, not the fastest frame. With 0.5 s unbatched and 0.2 s batched
    // the ratio is 2.5 and a batched frame takes 4 ms; above 1 means that batching is faster.
    state.counters["ratio"] = batchedSeconds > 0 ? unbatchedSeconds / batchedSeconds : 0;
    state.counters["batched_ms"] = batchedSeconds / double(state.iterations()) * 1e3;
    state.counters["unbatched_ms"] = unbatchedSeconds / double(state.iterations()) * 1e3;
    state.counters["batched_draw_calls"] = DrawCallsOfOneFrame(context, batched);
    state.counters["unbatched_draw_calls"] = DrawCallsOfOneFrame(context, unbatched);
    GetBuildSettings().SetEnableDynamicBatching(true);
}
BENCHMARK(BM_StaticBatchToUnbatchedRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
