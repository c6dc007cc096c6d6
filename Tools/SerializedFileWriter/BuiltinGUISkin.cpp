/*
 * Builds a GUI skin out of two tables: flat-coloured images, and control styles that refer to
 * those images by name. An image's position in its table decides its path ID, so the list of
 * names, the painter and the style references all depend on the same order. The names list tells a
 * caller which textures to create, and each is painted by name. The skin's fields are put together
 * as JSON text, each reference being the first texture's ID plus the image's index, and parsed
 * back into a JsonValue.
 */
#include "Tools/SerializedFileWriter/BuiltinGUISkin.h"

#include <cstdint>
#include <cstdio>

#include "Tools/SerializedFileWriter/JsonValue.h"

namespace
{
const int kImageSize = 16;

// One row of kImages. The row's index is added to firstTexture to get the path ID, so inserting or
// moving a row renumbers those after it: with firstTexture 11001, "button" at index 5 is object
// 11006.
struct SkinImage
{
    const char* name;
    std::uint8_t r, g, b, a;
    int mark;  // toggles: 1 an empty box, 2 a checked box, at the left, outside the stretched part
};

// Flat fills with a darker one-pixel rim: the nine-slice borders of the styles keep the rim at the
// edges and stretch the fill, so a control's middle shows its state's colour exactly.
const SkinImage kImages[] = {
    {"box", 40, 40, 48, 210, 0},
    {"button active", 50, 100, 200, 255, 0},
    {"button hover", 115, 115, 128, 255, 0},
    {"button on hover", 90, 155, 100, 255, 0},
    {"button on", 70, 130, 80, 255, 0},
    {"button", 90, 90, 100, 255, 0},
    {"horizontal scrollbar thumb", 130, 130, 140, 255, 0},
    {"horizontal scrollbar", 30, 30, 36, 200, 0},
    {"horizontalslider", 30, 30, 36, 200, 0},
    {"slider thumb active", 230, 180, 60, 255, 0},
    {"slider thumb", 170, 170, 180, 255, 0},
    {"slidert humb hover", 200, 200, 210, 255, 0},
    {"toggle active", 50, 100, 200, 255, 1},
    {"toggle hover", 115, 115, 128, 255, 1},
    {"toggle on hover", 115, 115, 128, 255, 2},
    {"toggle on", 90, 90, 100, 255, 2},
    {"toggle on active", 50, 100, 200, 255, 2},
    {"toggle", 90, 90, 100, 255, 1},
    {"vertical scrollbar thumb", 130, 130, 140, 255, 0},
    {"vertical scrollbar", 30, 30, 36, 200, 0},
    {"verticalslider", 30, 30, 36, 200, 0},
    {"window on", 55, 55, 66, 240, 0},
    {"window", 45, 45, 54, 230, 0},
    {"textfield", 20, 20, 24, 255, 0},
    {"textfield on", 25, 25, 45, 255, 0},
    {"textfield hover", 30, 30, 34, 255, 0},
};

const SkinImage* FindImage(const std::string& name)
{
    for (const SkinImage& image : kImages)
    {
        if (name == image.name)
            return &image;
    }
    return nullptr;
}

// {"m_FileID": 0, "m_PathID": id} of the named skin texture, or a null reference.
std::string TextureReference(int firstTexture, const char* name)
{
    // Path ID 0 with file ID 0 refers to no object, so a null name and a name that is not in the
    // table both leave the state without a background.
    int pathID = 0;
    if (name != nullptr)
    {
        for (size_t i = 0; i < sizeof(kImages) / sizeof(kImages[0]); ++i)
        {
            if (std::string(name) == kImages[i].name)
                pathID = firstTexture + int(i);
        }
    }
    return "{\"m_FileID\": 0, \"m_PathID\": " + std::to_string(pathID) + "}";
}

std::string Offset(int left, int right, int top, int bottom)
{
    return "{\"m_Left\": " + std::to_string(left) + ", \"m_Right\": " + std::to_string(right) + ", \"m_Top\": " +
           std::to_string(top) + ", \"m_Bottom\": " + std::to_string(bottom) + "}";
}

const char* const kLightText = "{\"r\": 0.9, \"g\": 0.9, \"b\": 0.9, \"a\": 1}";
const char* const kWhiteText = "{\"r\": 1, \"g\": 1, \"b\": 1, \"a\": 1}";

// One row of kStyles, turned into JSON by StyleFields. A row that lists fewer than eight images
// leaves the rest null, since aggregate initialisation zeroes what is not given.
struct StyleSpec
{
    const char* field;
    // Backgrounds of normal, hover, active, focused, on normal, on hover, on active, on focused.
    const char* images[8];
    // One value for all four sides, except the toggle's left and the window's top, where
    // StyleFields puts its own numbers for border and padding.
    int border, padding, margin;
    int alignment;  // 0 upper left, 1 upper centre, 3 middle left, 4 middle centre
    bool wordWrap;
    float fixedWidth, fixedHeight;
    bool stretchWidth, stretchHeight;
};

// Text styles draw light text; every control leaves 4 pixels around itself.
const StyleSpec kStyles[] = {
    {"m_box", {"box", nullptr, nullptr, nullptr, "box", nullptr, nullptr, nullptr}, 6, 4, 4, 1, false, 0, 0, true, false},
    {"m_button",
     {"button", "button hover", "button active", nullptr, "button on", "button on hover", "button active", nullptr},
     6, 6, 4, 4, false, 0, 0, true, false},
    {"m_toggle",
     {"toggle", "toggle hover", "toggle active", nullptr, "toggle on", "toggle on hover", "toggle on active", nullptr},
     4, 4, 4, 3, false, 0, 0, true, false},  // the box keeps its left 10 pixels, text starts after it
    {"m_label", {nullptr}, 0, 3, 4, 0, true, 0, 0, true, false},
    {"m_textField",
     {"textfield", "textfield hover", nullptr, "textfield on", "textfield on", nullptr, nullptr, nullptr},
     4, 4, 4, 0, false, 0, 0, true, false},
    {"m_textArea",
     {"textfield", "textfield hover", nullptr, "textfield on", "textfield on", nullptr, nullptr, nullptr},
     4, 4, 4, 0, true, 0, 0, true, false},
    {"m_window", {"window", nullptr, nullptr, nullptr, "window on", nullptr, nullptr, nullptr}, 8, 8, 0, 1, false, 0, 0, true, false},
    {"m_horizontalSlider", {"horizontalslider"}, 3, 0, 4, 0, false, 0, 12, true, false},
    {"m_horizontalSliderThumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, 3, 0, 0, 0, false, 12, 12, false, false},
    {"m_verticalSlider", {"verticalslider"}, 3, 0, 4, 0, false, 12, 0, false, true},
    {"m_verticalSliderThumb", {"slider thumb", "slidert humb hover", "slider thumb active"}, 3, 0, 0, 0, false, 12, 12, false, false},
    {"m_horizontalScrollbar", {"horizontal scrollbar"}, 4, 0, 4, 0, false, 0, 15, true, false},
    {"m_horizontalScrollbarThumb", {"horizontal scrollbar thumb"}, 4, 0, 0, 0, false, 0, 15, false, false},
    {"m_horizontalScrollbarLeftButton", {nullptr}, 0, 0, 0, 0, false, 0, 0, false, false},
    {"m_horizontalScrollbarRightButton", {nullptr}, 0, 0, 0, 0, false, 0, 0, false, false},
    {"m_verticalScrollbar", {"vertical scrollbar"}, 4, 0, 4, 0, false, 15, 0, false, true},
    {"m_verticalScrollbarThumb", {"vertical scrollbar thumb"}, 4, 0, 0, 0, false, 15, 0, false, false},
    {"m_verticalScrollbarUpButton", {nullptr}, 0, 0, 0, 0, false, 0, 0, false, false},
    {"m_verticalScrollbarDownButton", {nullptr}, 0, 0, 0, 0, false, 0, 0, false, false},
    {"m_ScrollView", {nullptr}, 0, 0, 0, 0, false, 0, 0, true, true},
};

// %g drops trailing zeros, so 12.0f becomes "12", and its six significant digits fit the buffer
// with room to spare.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string StyleFields(const StyleSpec& spec, int firstTexture, int fontID)
{
    // Same order as StyleSpec::images, because one index walks both arrays; reordering one alone
    // would swap the states' backgrounds.
    static const char* const kStates[] = {"m_Normal", "m_Hover", "m_Active", "m_Focused",
                                          "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    const bool window = std::string(spec.field) == "m_window";
    std::string text = "{";
    for (int i = 0; i < 8; ++i)
    {
        // White text marks the pressed state, and just for styles with an active background: the
        // button's m_Active is white while the box's stays light. m_OnActive is index 6, so it
        // stays light too.
        text += std::string("\"") + kStates[i] + "\": {\"m_Background\": " + TextureReference(firstTexture, spec.images[i]) +
                ", \"m_TextColor\": " + (spec.images[2] != nullptr && i == 2 ? kWhiteText : kLightText) + "}, ";
    }
    const bool toggle = std::string(spec.field) == "m_toggle";
    // The toggle's mark covers columns 3 to 8 of its image, so a left border of 10 keeps it out of
    // the stretched part. With 4 on the right, only columns 10 and 11 of the 16 stretch.
    text += "\"m_Border\": " + Offset(toggle ? 10 : spec.border, spec.border, window ? 18 : spec.border, spec.border) + ", ";
    // The toggle's text starts 4 pixels after its 10-pixel left border, and the window's contents
    // start 20 pixels down to leave room for the title.
    text += "\"m_Padding\": " + Offset(toggle ? 14 : spec.padding, spec.padding, window ? 20 : spec.padding, spec.padding) + ", ";
    text += "\"m_Margin\": " + Offset(spec.margin, spec.margin, spec.margin, spec.margin) + ", ";
    text += "\"m_Font\": {\"m_FileID\": 0, \"m_PathID\": " + std::to_string(fontID) + "}, ";
    text += "\"m_Alignment\": " + std::to_string(spec.alignment) + ", ";
    text += std::string("\"m_WordWrap\": ") + (spec.wordWrap ? "1" : "0") + ", ";
    // Moves the title back up into the space the top padding made: 20 - 18 leaves it 2 pixels
    // below the window's top edge.
    if (window)
        text += "\"m_ContentOffset\": {\"x\": 0, \"y\": -18}, ";
    text += "\"m_FixedWidth\": " + Number(spec.fixedWidth) + ", \"m_FixedHeight\": " + Number(spec.fixedHeight) + ", ";
    text += std::string("\"m_StretchWidth\": ") + (spec.stretchWidth ? "1" : "0") + ", ";
    text += std::string("\"m_StretchHeight\": ") + (spec.stretchHeight ? "1" : "0") + "}";
    return text;
}
} // namespace

// The list is built on the first call and the same object is returned afterwards. Entry i belongs
// to object firstTexture + i.
const std::vector<std::string>& GetGUISkinImageNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const SkinImage& image : kImages)
            all.push_back(image.name);
        return all;
    }();
    return names;
}

// An unknown name leaves the image as it was; a known one replaces its size and all its pixels.
bool PaintGUISkinImage(const std::string& name, RGBAImageData& image, std::string& error)
{
    const SkinImage* found = FindImage(name);
    if (found == nullptr)
    {
        error = "the built-in GUI skin has no image \"" + name + "\"";
        return false;
    }
    image.width = image.height = kImageSize;
    image.pixels.assign(size_t(kImageSize) * kImageSize * 4, 0);
    for (int y = 0; y < kImageSize; ++y)
    {
        for (int x = 0; x < kImageSize; ++x)
        {
            const bool rim = x == 0 || y == 0 || x == kImageSize - 1 || y == kImageSize - 1;
            // A 6 by 6 square in columns 3 to 8 and rows 5 to 10. Five rows remain on either side,
            // so the mark is centred whichever row counts as the top.
            const bool box = found->mark != 0 && x >= 3 && x < 9 && y >= 5 && y < 11;
            std::uint8_t* p = &image.pixels[(size_t(y) * kImageSize + x) * 4];
            // Percent of the fill colour. The product is computed as int, so 255 * 100 does not
            // overflow a byte; a red of 90 becomes 90 * 60 / 100 = 54 on the rim.
            const int scale = rim ? 60 : 100;
            if (box)
            {
                const std::uint8_t shade = found->mark == 2 ? 235 : 30;
                p[0] = p[1] = p[2] = shade;
                p[3] = 255;
                continue;
            }
            p[0] = std::uint8_t(found->r * scale / 100);
            p[1] = std::uint8_t(found->g * scale / 100);
            p[2] = std::uint8_t(found->b * scale / 100);
            // The rim is opaque even where the fill is translucent, as with the box's alpha of
            // 210.
            p[3] = rim ? 255 : found->a;
        }
    }
    return true;
}

bool BuildGUISkinFields(const JsonValue& skin, JsonValue& fields, std::string& error)
{
    std::int64_t script = 0, font = 0, firstTexture = 0;
    const JsonValue* scriptValue = skin.Find("script");
    const JsonValue* fontValue = skin.Find("font");
    const JsonValue* texturesValue = skin.Find("firstTexture");
    // The null checks come first so that GetInteger is not called on an absent member. The font
    // may be 0, a null reference, while the other two IDs start at 1. The limit on firstTexture
    // leaves room to add the index of any of the 26 images without overflowing int.
    if (scriptValue == nullptr || fontValue == nullptr || texturesValue == nullptr ||
        !scriptValue->GetInteger(script, 1, INT32_MAX) || !fontValue->GetInteger(font, 0, INT32_MAX) ||
        !texturesValue->GetInteger(firstTexture, 1, INT32_MAX - 64))
    {
        error = "\"guiSkin\" gives the path IDs of its \"script\", \"font\" and \"firstTexture\"";
        return false;
    }
    std::string text = "{\"m_Script\": {\"m_FileID\": 0, \"m_PathID\": " + std::to_string(script) + "}, ";
    text += "\"m_Name\": \"GameSkin\", \"m_Enabled\": 1, ";
    text += "\"m_Font\": {\"m_FileID\": 0, \"m_PathID\": " + std::to_string(font) + "}";
    for (const StyleSpec& spec : kStyles)
        text += std::string(", \"") + spec.field + "\": " + StyleFields(spec, int(firstTexture), int(font));
    text += "}";
    return ParseJson(text, fields, error);
}
