// Fonts and texts are outside input: a font's stored fields (grid counts, start offset, case mode,
// glyph records, kerning) and a text's UTF-8 bytes are woken and laid out with every anchor and
// alignment, snapped and not, and into a text mesh; nothing may crash, divide by zero, over-write the sized buffers or hang.
// Input: 26 bytes of font settings, then glyph records of 24 bytes while a record marker byte is
// odd, then the text. With -seeds=DIR it writes a font of each kind with a few glyphs and a text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GUI/TextMeshGenerator.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
struct Reader
{
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Has(size_t n) const { return size - at >= n; }
    template <class T>
    T Take()
    {
        T value{};
        if (Has(sizeof(T)))
        {
            std::memcpy(&value, data + at, sizeof(T));
            at += sizeof(T);
        }
        return value;
    }
};

// Settings in the order the target takes them, glyphs for the text's letters, then the text.
FuzzSeed FontSeed(const char* name, bool grid, std::int8_t convertCase)
{
    FuzzSeed seed{name, {}};
    for (std::int32_t value : {grid ? 32 : 0, grid ? 16 : 0, grid ? 8 : 0})
        AppendSeedValue(seed.bytes, value);
    AppendSeedValue<std::uint8_t>(seed.bytes, grid ? 1 : 0);
    AppendSeedValue<std::uint8_t>(seed.bytes, std::uint8_t(convertCase));
    AppendSeedValue(seed.bytes, 18.0f);
    AppendSeedValue<std::int32_t>(seed.bytes, 16);
    AppendSeedValue(seed.bytes, 1.0f);
    const char glyphs[] = "abc de\t";
    for (std::size_t i = 0; glyphs[i] != 0; ++i)
    {
        AppendSeedValue<std::uint8_t>(seed.bytes, 1);
        AppendSeedValue<std::uint32_t>(seed.bytes, std::uint8_t(glyphs[i]));
        AppendSeedValue(seed.bytes, 0.1f * float(i));
        AppendSeedValue(seed.bytes, 0.5f);
        AppendSeedValue(seed.bytes, 0.0f);
        AppendSeedValue(seed.bytes, 2.0f);
        AppendSeedValue(seed.bytes, 8.0f);
    }
    AppendSeedValue<std::uint8_t>(seed.bytes, 0);
    const std::string text = "abc de\nAB\tc \xC3\xA9" "d\n\ned";
    seed.bytes.insert(seed.bytes.end(), text.begin(), text.end());
    return seed;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        return std::vector<FuzzSeed>{FontSeed("seed-glyphs", false, 0), FontSeed("seed-grid-upper-case", true, 1)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static bool registered = []() {
        RegisterEngineClassTable();
        Object::InitializeClassRegistry();
        return true;
    }();
    (void)registered;
    ScopedLogCapture quiet;
    Reader in{data, size};
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    font->Reset();
    // Each value is taken in its own statement: the order in which a call's arguments are worked
    // out is unspecified, and an input must mean the same with every compiler.
    const std::int32_t asciiStart = in.Take<std::int32_t>(), countX = in.Take<std::int32_t>(),
                       countY = in.Take<std::int32_t>();
    font->SetGrid(asciiStart, countX, countY);
    const std::uint8_t flags = in.Take<std::uint8_t>();
    font->SetGridFont((flags & 1) != 0);
    font->SetConvertCase(int(std::int8_t(in.Take<std::uint8_t>())));
    font->SetLineSpacing(in.Take<float>());
    font->SetFontSize(in.Take<std::int32_t>());
    font->SetKerning(in.Take<float>());
    while (in.Has(25) && (in.Take<std::uint8_t>() & 1) != 0)
    {
        CharacterInfo info;
        info.index = in.Take<std::uint32_t>();
        const float u = in.Take<float>(), v = in.Take<float>();
        info.uv = Rectf(u, v, 0.1f, 0.1f);
        const float x = in.Take<float>(), y = in.Take<float>(), width = in.Take<float>();
        info.vert = Rectf(x, y, width, -1.0f);
        font->GetCharacterRects().push_back(info);
        font->GetPerCharacterKerning().push_back(std::make_pair(int(info.index), info.uv.x));
    }
    font->Awake(1);
    const std::string text(reinterpret_cast<const char*>(data + in.at), size - in.at);

    for (int variant = 0; variant < 4; ++variant)
    {
        TextMeshGenerator generator;
        generator.SetFont(font);
        generator.SetText(text);
        generator.SetAnchor((flags >> 1) % 9 + variant);
        generator.SetAlignment(variant % 3);
        generator.SetPixelCorrect((variant & 1) != 0);
        generator.SetLineSpacing(1.0f);
        generator.SetTabSize(variant == 3 ? 0.0f : 4.0f * font->GetTabCharacterWidth());
        generator.SetFontSize(variant == 2 ? 24 : 0);
        std::vector<TextVertex> vertices(size_t(generator.GetCharacterCount()) * 4);
        std::vector<std::uint16_t> indices(size_t(generator.GetCharacterCount()) * 6);
        int vertexCount = 0, indexCount = 0;
        Vector3f center, extents;
        generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, center, extents);
        if (size_t(vertexCount) > vertices.size() || size_t(indexCount) > indices.size())
            __builtin_trap();
        for (int i = 0; i < indexCount; ++i)
            if (indices[size_t(i)] >= vertexCount)
                __builtin_trap();
    }
    TextMesh* textMesh = TextMesh::Create();
    textMesh->SetFont(font);
    textMesh->SetText(text);
    textMesh->SetAnchor(flags % 9);
    textMesh->ApplyToMesh();
    if (!textMesh->GetMesh()->IndicesInRange(textMesh->GetMesh()->GetVertexCount()))
        __builtin_trap();
    Object::DestroyAndDelete(textMesh);
    font->GetGridPixelScale();
    font->GetLineSpacing(17);
    Object::DestroyAndDelete(font);
    return 0;
}
