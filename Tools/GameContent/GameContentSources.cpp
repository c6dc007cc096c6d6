/*
 * Loads the content folder's readable sources into one GameContentSources and stops at the first
 * error. The names table is loaded first, because settings, atlases, fonts, shaders, sounds and
 * clips are all checked against it. Atlases follow, then the frame tables collected from them,
 * then the rest. Fonts are also tested for the glyphs of the captions they may have to draw, so a
 * missing letter fails the load with the text that uses it.
 */
#include "Tools/GameContent/GameContentSources.h"

#include "Runtime/Utilities/File.h"
#include "Tools/GameContent/JsonText.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <algorithm>
#include <cstdio>

namespace
{
// An event name drawn as a button's caption.
const char* const kCaptionEvents[] = {"LeaveMatchEvent"};
const char kSceneRulesFile[] = "scene-rules.json";

bool ReadSource(const std::string& folder, const std::string& name, std::string& text, std::string& error)
{
    if (!ReadFileToString(text, folder + "/" + name))
    {
        error = folder + "/" + name + ": cannot be read";
        return false;
    }
    return true;
}


// The codes of UTF-8 text; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<int>& codes)
{
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = text[i];
        // The lead byte's high bits give the sequence length; a stray continuation byte such as
        // 0x80 gives 0 and is refused.
        int length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for
        // four. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
        int code = length == 1 ? c : c & (0x7f >> length);
        for (int k = 1; k < length; ++k)
        {
            const unsigned char next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        codes.push_back(code);
        i += length;
    }
    return true;
}

// Upper case as the invariant culture maps the codes a font can hold.
int UpperCase(int code)
{
    // In ASCII and in Latin-1 the small letters lie 32 above their capitals. 0xF7 is the division
    // sign in the middle of the Latin-1 run and has no case.
    if (code >= 'a' && code <= 'z')
        return code - 32;
    if (code >= 0xe0 && code <= 0xfe && code != 0xf7)
        return code - 32;
    // The capitals of 0xFF and 0xB5 lie outside Latin-1, so the offset of 32 does not reach them.
    if (code == 0xff)
        return 0x178;
    if (code == 0xb5)
        return 0x39c;
    return code;
}

std::string CodeText(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// Needs sources.folder and sources.names set beforehand. Fonts are added as they are read, so a
// failure can leave some of them in sources.
bool LoadFonts(GameContentSources& sources, std::string& error)
{
    const std::string sourceName = sources.folder + "/fonts.json";
    std::string text;
    if (!ReadSource(sources.folder, "fonts.json", text, error))
        return false;
    JsonValue document;
    std::string parseError;
    if (!ParseJson(text, document, parseError))
    {
        error = sourceName + " " + parseError;
        return false;
    }
    const JsonValue* list = document.GetKind() == JsonValue::kObject ? document.Find("fonts") : nullptr;
    if (list == nullptr || list->GetKind() != JsonValue::kArray)
    {
        error = sourceName + " line 1: \"fonts\" lists the fonts";
        return false;
    }
    for (const JsonValue& entry : list->GetElements())
    {
        const std::string where = sourceName + " line " + std::to_string(entry.GetLine());
        const JsonValue* name = entry.GetKind() == JsonValue::kObject ? entry.Find("name") : nullptr;
        const JsonValue* file = entry.GetKind() == JsonValue::kObject ? entry.Find("file") : nullptr;
        const JsonValue* size = entry.GetKind() == JsonValue::kObject ? entry.Find("size") : nullptr;
        std::int64_t pixels = 0;
        // GetInteger checks the range too, and the message below repeats its bounds; change both
        // together.
        if (name == nullptr || name->GetKind() != JsonValue::kString || file == nullptr ||
            file->GetKind() != JsonValue::kString || size == nullptr || !size->GetInteger(pixels, 6, 128))
        {
            error = where + ": a font has a \"name\" (a Fonts member), a \"file\" and a \"size\" of 6 to 128 pixels";
            return false;
        }
        GameFontSource font;
        font.member = name->GetString();
        font.file = file->GetString();
        font.size = int(pixels);
        if (!ResolveName(sources.names, "Fonts", font.member, true, where, font.resourceName, error))
            return false;
        std::string fontError;
        // The file name is passed on as written in fonts.json, without the content folder in
        // front.
        if (!WriteBitmapFont(font.file, font.size, font.font, fontError))
        {
            error = where + ": " + fontError;
            return false;
        }
        sources.fonts.push_back(std::move(font));
    }
    // Each font must cover all the captions, not just those it is used for.
    for (const GameFontSource& font : sources.fonts)
        if (!CheckCaptionGlyphs(sources.names, font, error))
            return false;
    return true;
}

// A shader source whose name is the Shaders member's text.
bool LoadNamedShader(const GameContentSources& sources, const std::string& file, const std::string& member,
                     std::string& name, std::string& error)
{
    std::string text;
    if (!ReadSource(sources.folder, file, text, error))
        return false;
    const NamesTable::Member* found = sources.names.Find("Shaders", member);
    if (found == nullptr)
    {
        error = sources.names.GetSourceName() + ": \"Shaders." + member + "\" is not defined (the name of " + file + ")";
        return false;
    }
    // A literal search: the source must have exactly one space between Shader and the quoted name,
    // or it is refused.
    if (text.find("Shader \"" + found->text + "\"") == std::string::npos)
    {
        error = sources.folder + "/" + file + ": the shader is not named \"" + found->text + "\" as Shaders." + member +
                " says";
        return false;
    }
    name = found->text;
    return true;
}

// The && chain stops at the first shader that fails. Tint and Level are only checked, and their
// names dropped, while the names of Sprite and AimLine are kept in sources.
bool LoadShaders(GameContentSources& sources, std::string& error)
{
    sources.spriteShaderFile = "shaders/Sprite.shader";
    sources.tintShaderFile = "shaders/Tint.shader";
    sources.aimLineShaderFile = "shaders/AimLine.shader";
    sources.levelShaderFile = "shaders/Level.shader";
    std::string unused;
    return LoadNamedShader(sources, sources.spriteShaderFile, "Sprite", sources.spriteShaderName, error) &&
           LoadNamedShader(sources, sources.tintShaderFile, "Tint", unused, error) &&
           LoadNamedShader(sources, sources.levelShaderFile, "Level", unused, error) &&
           LoadNamedShader(sources, sources.aimLineShaderFile, "AimLine", sources.aimLineShaderName, error);
}
} // namespace

// Collects pointers into the names table together with a label for messages, then checks each text
// code by code. The table must stay unchanged meanwhile.
bool CheckCaptionGlyphs(const NamesTable& names, const GameFontSource& font, std::string& error)
{
    std::vector<std::pair<std::string, const NamesTable::Member*>> captions;
    for (const auto& [member, value] : names.GetFamily("Texts"))
        captions.emplace_back("Texts." + member, &value);
    // An event the table does not define is skipped without an error.
    for (const char* event : kCaptionEvents)
        if (const NamesTable::Member* value = names.Find("Events", event))
            captions.emplace_back(std::string("Events.") + event, value);
    static const NamesTable::Member kDigitsAndCapitals = {"-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 0};
    captions.emplace_back("digits, minus and capitals", &kDigitsAndCapitals);
    for (const auto& [what, value] : captions)
    {
        const std::string where = value->line ? names.GetSourceName() + " line " + std::to_string(value->line) + ": "
                                              : std::string();
        std::vector<int> codes;
        if (!DecodeUtf8(value->text, codes))
        {
            error = where + what + " is not UTF-8 text";
            return false;
        }
        // Each code is checked as written and in upper case, so a text may be drawn either way: a
        // small e acute (U+00E9) also needs U+00C9.
        for (int code : codes)
            for (int shown : {code, UpperCase(code)})
            {
                const BitmapGlyph* glyph = IsBitmapFontCode(shown) ? font.font.Find(shown) : nullptr;
                // A glyph of zero width counts as missing, except for the space and the no-break
                // space (0xA0), which have nothing to draw.
                if (glyph == nullptr || (glyph->width == 0 && shown != ' ' && shown != 0xa0))
                {
                    error = where + what + " uses " + CodeText(shown) + ", which the font " + font.member + " (" +
                            font.file + ") has no glyph for";
                    return false;
                }
            }
    }
    return true;
}

// On failure sources stays partly filled and should not be used. The text buffer is reused from
// file to file.
bool LoadGameContentSources(const std::string& folder, GameContentSources& sources, std::string& error)
{
    sources.folder = folder;
    std::string text;
    // Nothing that resolves a name may move above this line.
    if (!ReadSource(folder, "names.json", text, error) || !sources.names.Load(folder + "/names.json", text, error))
        return false;
    if (!ReadSource(folder, kSceneRulesFile, text, error) ||
        !sources.rules.Load(folder + "/" + kSceneRulesFile, text, error))
        return false;
    if (!ReadSource(folder, "settings.json", text, error) ||
        !TranslateGameSettings(folder + "/settings.json", text, sources.names, sources.settings, error))
        return false;
    const std::string atlasFolder = folder + "/atlases";
    const std::vector<std::string> atlasFiles = JsonFilesIn(atlasFolder);
    // At least one atlas is required; a folder without any ends the load here.
    if (atlasFiles.empty())
    {
        error = atlasFolder + ": holds no atlas";
        return false;
    }
    // Sized once up front, so the reference taken in the loop stays valid.
    sources.atlases.resize(atlasFiles.size());
    for (size_t i = 0; i < atlasFiles.size(); ++i)
    {
        AtlasDescription& atlas = sources.atlases[i];
        const std::string sourceName = atlasFolder + "/" + atlasFiles[i];
        if (!ReadSource(atlasFolder, atlasFiles[i], text, error) ||
            !ParseAtlasDescription(sourceName, text, atlas, error))
            return false;
        // The resolved path is not kept: the calls only make sure that the material names exist,
        // with the atlas line in the error if not. The low-detail material is optional and checked
        // only when given.
        std::string path;
        if (!ResolveName(sources.names, "Materials", atlas.material, true,
                         sourceName + " line " + std::to_string(atlas.materialLine), path, error) ||
            (!atlas.lowDetailMaterial.empty() &&
             !ResolveName(sources.names, "Materials", atlas.lowDetailMaterial, true,
                          sourceName + " line " + std::to_string(atlas.lowDetailLine), path, error)))
            return false;
        const std::string where = sourceName + " line 1";
        for (size_t j = 0; j < i; ++j)
            if (sources.atlases[j].name == atlas.name || sources.atlases[j].name == atlas.lowDetailName)
            {
                error = where + ": the atlas name \"" + atlas.name + "\" is used twice";
                return false;
            }
    }
    // Runs after the loop because it works on the atlases as a whole.
    if (!CollectFrameTables(sources.atlases, sources.frames, error))
        return false;
    // The order only decides which error is reported first when several sources are bad.
    return LoadFonts(sources, error) && LoadShaders(sources, error) &&
           LoadGameSounds(folder, sources.names, sources.sounds, error) &&
           LoadGameClips(folder, sources.names, sources.clips, error) &&
           LoadSceneSources(folder, sources.scenes, sources.prefabs, error);
}
