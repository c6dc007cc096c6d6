// The GUI's text layout cache takes texts from scripts and the on-screen keyboard: arbitrary UTF-16
// (unpaired surrogates, tabs, newlines, any length), wrap and tab widths (zero, negative, NaN,
// huge), any alignment code, and cursor queries at any index and point. Nothing may crash, divide
// by zero, hang or return an index outside the text.
// Input: wrap width, tab width (floats), alignment (int32), glyph advance (float), a cursor index
// (int32), a point (two floats), then the text as UTF-16 units. With -seeds=DIR it writes a wrapped
// and an unwrapped layout of a few lines there and stops.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzClassRegistry.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
template <class T>
T Take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    if (size >= sizeof(T))
    {
        std::memcpy(&value, data, sizeof(T));
        data += sizeof(T);
        size -= sizeof(T);
    }
    return value;
}

FuzzSeed LayoutSeed(const char* name, float wrapWidth, std::int32_t alignment, std::int32_t index)
{
    FuzzSeed seed{name, {}};
    AppendSeedValue(seed.bytes, wrapWidth);
    AppendSeedValue(seed.bytes, 32.0f);
    AppendSeedValue(seed.bytes, alignment);
    AppendSeedValue(seed.bytes, 8.0f);
    AppendSeedValue(seed.bytes, index);
    AppendSeedValue(seed.bytes, 40.0f);
    AppendSeedValue(seed.bytes, 20.0f);
    const char16_t text[] = u"Some words to wrap\n\tand a tab, a long line of words \xD83D\xDE00 after a pair";
    for (const char16_t* unit = text; *unit != 0; ++unit)
        AppendSeedValue(seed.bytes, std::uint16_t(*unit));
    return seed;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        return std::vector<FuzzSeed>{LayoutSeed("seed-wrapped", 100.0f, 4, 12), LayoutSeed("seed-unwrapped", 0.0f, 0, 30)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegisterFuzzClassesOnce();
    ScopedLogCapture quiet;
    const float wrapWidth = Take<float>(data, size), tabWidth = Take<float>(data, size);
    const std::int32_t alignment = Take<std::int32_t>(data, size);
    const float advance = Take<float>(data, size);
    const std::int32_t index = Take<std::int32_t>(data, size);
    const float px = Take<float>(data, size), py = Take<float>(data, size);
    std::vector<std::uint16_t> text(size / 2);
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);

    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    font->Reset();
    font->SetGridFont(false);
    font->SetLineSpacing(16.0f);
    for (unsigned c = 0; c < 256; ++c)
    {
        CharacterInfo info;
        info.index = c;
        info.width = advance;
        info.vert = Rectf(0.0f, 0.0f, advance, -16.0f);
        info.uv = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        font->GetCharacterRects().push_back(info);
    }
    font->Awake(1);

    TextMeshGenerator2& layout = TextMeshGenerator2::Get(text.data(), int(text.size()), font, alignment, wrapWidth,
                                                         tabWidth, 0, 0);
    const Rectf rect(px, py, wrapWidth, 100.0f);
    layout.GetCursorPosition(rect, index);
    const int found = layout.GetCursorIndex(rect, Vector2f(px, py));
    if (found < 0 || std::size_t(found) >= layout.GetCursorPositions().size())
        std::abort();
    if (layout.GetVertices().size() > 65536)
        std::abort();
    TextMeshGenerator2::Flush();
    Object::DestroyAndDelete(font);
    return 0;
}
