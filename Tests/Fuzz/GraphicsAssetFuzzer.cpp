// Serialized files holding textures, materials and shaders are outside input: every object of the
// file is read and awoken (shaders parse, textures check their image data, materials build their
// property sheets), then its pixels and properties are used; nothing may crash, over-read or hang.
// The file is not the main data file, so the global managers it may list are refused.
// Seeds: one small file per class in Runtime/Graphics/Tests/Fixtures/GraphicsAssetInputs, written
// by vemta-serialize from the descriptions in Tests/Fuzz/Seeds/GraphicsAsset.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzClassRegistry.h"
#include "Tests/Fuzz/FuzzFileObjects.h"
#include "Tests/Support/TempFolder.h"

namespace
{
void UseObject(Object& object)
{
    if (object.IsDerivedFrom(Texture2D::GetClassIDStatic()))
    {
        Texture2D& texture = static_cast<Texture2D&>(object);
        Image image(8, 8, kTexFormatRGBA32);
        texture.ExtractImage(image);
        ColorRGBAf colors[4];
        texture.GetPixels(0, 0, 2, 2, 0, colors);
    }
    else if (object.IsDerivedFrom(Material::GetClassIDStatic()))
    {
        Material& material = static_cast<Material&>(object);
        material.GetProperties();
        material.GetRenderQueue();
    }
    else if (object.IsDerivedFrom(Shader::GetClassIDStatic()))
    {
        Shader& shader = static_cast<Shader&>(object);
        ShaderForm::PropertySheet* sheet = shader.MakeProperties();
        delete sheet;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    RegisterFuzzClassesOnce();
    StartShaderModuleOnce();
    ScopedLogCapture quiet;
    static TempFolder folder("vemta-fuzz-graphics");
    const std::string previous = GetCurrentDirectory();
    SetCurrentDirectory(folder.Path());
    {
        PathNamePersistentManager manager(0, 2);
        const size_t blockSize = MemoryCacherReadBlocks::kBlockSize;
        std::vector<std::vector<std::uint8_t>> blocks((size + blockSize - 1) / blockSize,
                                                      std::vector<std::uint8_t>(blockSize, 0));
        std::vector<std::uint8_t*> table;
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            std::memcpy(blocks[i].data(), data + i * blockSize, std::min(blockSize, size - i * blockSize));
            table.push_back(blocks[i].data());
        }
        table.push_back(nullptr);
        manager.Lock();
        const bool opened = manager.LoadExternalStream("fuzz.assets", table.data(), 0, std::uint32_t(size));
        manager.Unlock();
        const std::vector<int> ids = opened ? FileInstanceIDs(manager, "fuzz.assets") : std::vector<int>();
        for (int id : ids)
        {
            if (Object* object = LoadObjectByInstanceID(id))
                UseObject(*object);
        }
        DestroyLoadedObjects(ids);
    }
    SetCurrentDirectory(previous);
    return 0;
}
