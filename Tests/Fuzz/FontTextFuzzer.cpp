// Fonts and texts are outside input: a font's stored fields (grid counts, start offset, case mode,
// glyph records, kerning) and a text's UTF-8 bytes are woken and laid out with every anchor and
// alignment, snapped and not, and into a text mesh; nothing may crash, divide by zero, over-write the sized buffers or hang.
// Input: 24 bytes of font settings, then glyph records of 24 bytes while a record marker byte is
// odd, then the text.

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
}  // namespace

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
    font->SetGrid(in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>());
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
        info.uv = Rectf(in.Take<float>(), in.Take<float>(), 0.1f, 0.1f);
        info.vert = Rectf(in.Take<float>(), in.Take<float>(), in.Take<float>(), -1.0f);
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
