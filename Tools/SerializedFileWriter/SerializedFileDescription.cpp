#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Tools/SerializedFileWriter/BuiltinGUISkin.h"
#include "Tools/SerializedFileWriter/FontRasterizer.h"
#include "Tools/SerializedFileWriter/JsonValue.h"
#include "Tools/SerializedFileWriter/MeshDescription.h"
#include "Tools/SerializedFileWriter/PNGReader.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/SerializedFileWriter/TypeTreeValues.h"

namespace
{
// References in the intermediate image: objects of this file by their real instance IDs, objects
// of other files by stand-in IDs that the writer maps back to (m_FileID, m_PathID).
class DescriptionReferences : public ReferenceForms
{
public:
    // The object map and the path ID set are held by reference, not copied, so both must outlive
    // this object.
    DescriptionReferences(SerializedFileWriter& writer, const std::map<int, Object*>& objects,
                          const std::set<int>& verbatimPathIDs, int externalCount)
        : m_Writer(writer), m_Objects(objects), m_VerbatimPathIDs(verbatimPathIDs), m_ExternalCount(externalCount),
          m_NextStandIn(2)
    {
    }

    // Path ID 0 is the null reference and becomes instance ID 0, whatever the file ID says.
    bool ToInstanceID(int fileID, int pathID, int& instanceID, std::string& error) override
    {
        instanceID = 0;
        if (pathID == 0)
            return true;
        // Objects of this file given as bytes exist only in the file: they are named by stand-ins,
        // as objects of other files are.
        if (fileID == 0 && m_VerbatimPathIDs.count(pathID) == 0)
        {
            // A path ID missing from the map is an error rather than a null reference, so a
            // mistyped number stops the build.
            std::map<int, Object*>::const_iterator found = m_Objects.find(pathID);
            if (found == m_Objects.end())
            {
                error = "refers to path ID " + std::to_string(pathID) + ", which the file does not hold";
                return false;
            }
            instanceID = found->second->GetInstanceID();
            return true;
        }
        // File ID 0 is this file and externals count from 1: with two externals, file ID 2 passes
        // and 3 is refused.
        if (fileID > m_ExternalCount)
        {
            error = "refers to external file " + std::to_string(fileID) + ", but the file has " +
                    std::to_string(m_ExternalCount);
            return false;
        }
        // Fields are encoded several times, in two passes and in checks, so a target seen before
        // must get the ID it had. Bytes would otherwise differ between two encodings of one value.
        const std::pair<int, int> key(fileID, pathID);
        std::map<std::pair<int, int>, int>::const_iterator found = m_StandIns.find(key);
        if (found != m_StandIns.end())
        {
            instanceID = found->second;
            return true;
        }
        instanceID = m_NextStandIn;
        m_NextStandIn += 2;
        m_StandIns[key] = instanceID;
        m_Writer.MapInstanceID(instanceID, fileID, pathID);
        return true;
    }

    void ToFileForm(int instanceID, int& fileID, int& pathID) override
    {
        fileID = 0;
        pathID = 0;
        for (const auto& entry : m_Objects)
        {
            if (entry.second->GetInstanceID() == instanceID && instanceID != 0)
            {
                pathID = entry.first;
                return;
            }
        }
        for (const auto& entry : m_StandIns)
        {
            if (entry.second == instanceID)
            {
                fileID = entry.first.first;
                pathID = entry.first.second;
                return;
            }
        }
    }

private:
    SerializedFileWriter& m_Writer;
    const std::map<int, Object*>& m_Objects;
    const std::set<int>& m_VerbatimPathIDs;
    int m_ExternalCount;
    int m_NextStandIn;
    std::map<std::pair<int, int>, int> m_StandIns;
};

// The objects the description produced, deleted when the build ends.
class ProducedObjects
{
public:
    // Runs on the early error returns of the build too, so an object is owned from the moment it
    // is entered in the map.
    ~ProducedObjects()
    {
        for (auto& entry : m_Objects)
            Object::DestroyAndDelete(entry.second);
    }
    std::map<int, Object*> m_Objects;
};

// Fails on an odd number of digits; empty text gives an empty result. After a bad digit, bytes
// still holds the pairs decoded before it, so it means something only when the result is true.
bool ParseHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int value = 0;
        for (int k = 0; k < 2; ++k)
        {
            const char c = text[i + k];
            // The high digit comes first: "7f" gives 7, which is shifted to 112, and 15 is then
            // added in the low bits for 127.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

// The short form, a plain string, sets just the path and leaves the other members of the reference
// at their defaults.
bool ReadExternal(const JsonValue& value, ExternalFileReference& reference, std::string& error)
{
    if (value.GetKind() == JsonValue::kString)
    {
        reference.pathName = value.GetString();
        return true;
    }
    const JsonValue* pathName = value.Find("pathName");
    if (value.GetKind() != JsonValue::kObject || pathName == nullptr || pathName->GetKind() != JsonValue::kString)
    {
        error = "an external reference is a path or an object with \"pathName\"";
        return false;
    }
    reference.pathName = pathName->GetString();
    if (const JsonValue* assetPath = value.Find("assetPath"))
        reference.assetPath = assetPath->GetString();
    // 64 bits wide because it serves both a signed 32-bit type and the unsigned GUID words, whose
    // top value 4294967295 does not fit a signed 32-bit integer.
    std::int64_t number = 0;
    if (const JsonValue* type = value.Find("type"))
    {
        if (!type->GetInteger(number, INT32_MIN, INT32_MAX))
        {
            error = "external reference \"" + reference.pathName + "\": bad type";
            return false;
        }
        reference.type = static_cast<std::int32_t>(number);
    }
    if (const JsonValue* guid = value.Find("guid"))
    {
        if (guid->GetKind() != JsonValue::kArray || guid->GetElements().size() != 4)
        {
            error = "external reference \"" + reference.pathName + "\": the GUID is four numbers";
            return false;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!guid->GetElements()[i].GetInteger(number, 0, UINT32_MAX))
            {
                error = "external reference \"" + reference.pathName + "\": bad GUID word";
                return false;
            }
            reference.guid[i] = static_cast<std::uint32_t>(number);
        }
    }
    return true;
}

// The bytes of a file named by a field value, from the first folder that has it.
bool ReadNamedFile(const std::string& name, const DescriptionOptions& options, std::vector<std::uint8_t>& bytes,
                   std::string& error)
{
    // Generated files come before the folders and hide a file of the same name there. Their names
    // are map keys, not paths, so the check on names below does not apply to them.
    if (options.generatedFiles != nullptr)
    {
        const auto generated = options.generatedFiles->find(name);
        if (generated != options.generatedFiles->end())
        {
            bytes = generated->second;
            return true;
        }
    }
    // Refuses an empty or absolute name, and ".." as a whole path part wherever it stands: "../x",
    // "a/../b" and "a/.." fail, while "a..b" passes because its dots belong to a name.
    if (name.empty() || name[0] == '/' || name == ".." || name.compare(0, 3, "../") == 0 ||
        name.find("/../") != std::string::npos || (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0))
    {
        error = "the file \"" + name + "\" is not a name inside a file folder";
        return false;
    }
    for (const std::string& folder : options.fileFolders)
    {
        const std::string path = folder + "/" + name;
        // A folder without the file is passed over, but a file that exists and cannot be read ends
        // the search, so a later folder's copy does not quietly take its place.
        if (!IsFileCreated(path))
            continue;
        std::string text;
        if (!ReadFileToString(text, path))
        {
            error = "the file \"" + path + "\" cannot be read";
            return false;
        }
        bytes.assign(text.begin(), text.end());
        return true;
    }
    error = "the file \"" + name + "\" is in none of the file folders";
    return false;
}

// Replaces every {"file": NAME} value by the array of the file's bytes.
bool ExpandFileValues(JsonValue& value, const DescriptionOptions& options, std::string& error)
{
    // The object must have "file" as its single member and a string as its value. With a second
    // member beside it, it is an ordinary object and is walked below.
    if (value.GetKind() == JsonValue::kObject && value.GetMembers().size() == 1 &&
        value.GetMembers()[0].first == "file" && value.GetMembers()[0].second.GetKind() == JsonValue::kString)
    {
        std::vector<std::uint8_t> bytes;
        if (!ReadNamedFile(value.GetMembers()[0].second.GetString(), options, bytes, error))
            return false;
        JsonValue array = JsonValue::Array();
        array.GetElements().reserve(bytes.size());
        // Numbers are built from their decimal text, so byte 255 becomes the number "255", and the
        // field encoder sees an array like one typed out in the description.
        for (std::uint8_t byte : bytes)
            array.Append(JsonValue::Number(std::to_string(byte)));
        value = array;
        return true;
    }
    // A replaced value has already returned above, so the bytes just put in are not walked.
    for (JsonValue& element : value.GetElements())
    {
        if (!ExpandFileValues(element, options, error))
            return false;
    }
    for (std::pair<std::string, JsonValue>& member : value.GetMembers())
    {
        if (!ExpandFileValues(member.second, options, error))
            return false;
    }
    return true;
}

// Accepts a name, matched exactly with its case, or a number from 1 to 8 other than that of
// kTexFormatARGBFloat. A string that matches no name drops through to the error.
bool ParseTextureFormat(const JsonValue* value, int& format, std::string& error)
{
    static const struct
    {
        const char* name;
        int format;
    } kFormats[] = {{"Alpha8", kTexFormatAlpha8}, {"ARGB4444", kTexFormatARGB4444}, {"RGB24", kTexFormatRGB24},
                    {"RGBA32", kTexFormatRGBA32}, {"ARGB32", kTexFormatARGB32},    {"RGB565", kTexFormatRGB565}};
    // Set before the null test, so an entry without "format" gets RGBA32.
    format = kTexFormatRGBA32;
    if (value == nullptr)
        return true;
    std::int64_t number = 0;
    if (value->GetKind() == JsonValue::kString)
    {
        for (const auto& entry : kFormats)
            if (value->GetString() == entry.name)
            {
                format = entry.format;
                return true;
            }
    }
    else if (value->GetInteger(number, 1, 8) && number != kTexFormatARGBFloat)
    {
        format = int(number);
        return true;
    }
    error = "\"format\" is one of Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565 (or their numbers)";
    return false;
}

// A PNG file (or an image painted here) becomes the texture's level 0 (rows turned bottom first)
// in the format asked for.
bool LoadTextureImage(Object& object, const JsonValue& entry, const std::string& name,
                      const DescriptionOptions& options, std::string& error, const RGBAImageData* painted = nullptr)
{
    // The class check comes first because the static_cast further down relies on it.
    if (!object.IsDerivedFrom(Texture2D::GetClassIDStatic()))
    {
        error = "\"image\" is for textures";
        return false;
    }
    int format = 0;
    if (!ParseTextureFormat(entry.Find("format"), format, error))
        return false;
    const JsonValue* mipMap = entry.Find("mipMap");
    // Anything but a JSON true counts as no mip maps: an absent member, false, and also a number
    // or a string.
    const bool withMipMaps = mipMap != nullptr && mipMap->GetKind() == JsonValue::kBool && mipMap->GetBool();
    RGBAImageData png;
    if (painted != nullptr)
    {
        // A painted image skips the file and the PNG decoder; name then serves just for the error
        // text.
        png = *painted;
    }
    else
    {
        std::vector<std::uint8_t> bytes;
        if (!ReadNamedFile(name, options, bytes, error))
            return false;
        if (!DecodePNG(bytes.data(), bytes.size(), png, error))
        {
            error = "\"" + name + "\": " + error;
            return false;
        }
    }
    Texture2D& texture = static_cast<Texture2D&>(object);
    // Must come before the blit, as it gives the texture the pixel memory, in the target size and
    // format, that level0 is laid over.
    if (!texture.InitTexture(png.width, png.height, format, withMipMaps ? Texture2D::kMipMapFlag : 0))
    {
        error = "the image \"" + name + "\" cannot become a texture of that size and format";
        return false;
    }
    std::vector<std::uint8_t> bottomFirst(png.pixels.size());
    const size_t rowBytes = size_t(png.width) * 4;
    // Copies whole rows in reverse: with a height of 4, row 0 of the result takes row 3 of the
    // PNG, and row 3 takes row 0.
    for (int y = 0; y < png.height; ++y)
        std::memcpy(&bottomFirst[size_t(y) * rowBytes], &png.pixels[size_t(png.height - 1 - y) * rowBytes], rowBytes);
    // Both sides of the blit: the turned RGBA32 pixels, and the texture's own memory with the row
    // size of the format asked for. The blit converts between them and writes straight into the
    // texture, so nothing is copied back afterwards.
    ImageRef source(png.width, png.height, int(rowBytes), kTexFormatRGBA32, bottomFirst.data());
    ImageRef level0(png.width, png.height, GetRowBytesFromWidthAndFormat(png.width, format), format,
                    texture.GetRawImageData());
    level0.BlitImage(source);
    // Has to follow the blit, since the smaller levels are made from level 0.
    texture.RebuildMipMaps();
    // The wrap mode may be given beside the image: large textures are written without "fields",
    // whose decoding would go through every pixel.
    if (const JsonValue* wrap = entry.Find("wrapMode"))
    {
        std::int64_t mode = 0;
        if (!wrap->GetInteger(mode, 0, 1))
        {
            error = "\"wrapMode\" is 0 (repeat) or 1 (clamp)";
            return false;
        }
        texture.SetWrapMode(int(mode));
    }
    return true;
}

// "fontRaster": {"font": system font file, "size": pixels, "first", "last": character codes}
// gives a texture the glyph atlas (Alpha8) and a font its glyph table, line spacing and size.
bool LoadFontRaster(Object& object, const JsonValue& raster, std::string& error)
{
    const JsonValue* font = raster.Find("font");
    // Absent codes keep 32 to 126, the printable ASCII characters.
    std::int64_t size = 0, first = 32, last = 126;
    if (font == nullptr || font->GetKind() != JsonValue::kString || raster.Find("size") == nullptr ||
        !raster.Find("size")->GetInteger(size, 1, 256) ||
        (raster.Find("first") && !raster.Find("first")->GetInteger(first, 0, 0xFFFF)) ||
        (raster.Find("last") && !raster.Find("last")->GetInteger(last, 0, 0xFFFF)))
    {
        error = "\"fontRaster\" has a \"font\" name, a \"size\" and optionally \"first\" and \"last\" codes";
        return false;
    }
    // An atlas texture and its font are separate objects, and each is rasterized from its own
    // entry. Both entries must therefore give the same font, size and codes, or the glyph
    // rectangles will not match the atlas.
    RasterizedFont rasterized;
    if (!RasterizeSystemFont(font->GetString(), int(size), int(first), int(last), rasterized, error))
        return false;
    if (object.IsDerivedFrom(Texture2D::GetClassIDStatic()))
    {
        Texture2D& texture = static_cast<Texture2D&>(object);
        if (!texture.InitTexture(rasterized.width, rasterized.height, kTexFormatAlpha8))
        {
            error = "the font atlas cannot become a texture";
            return false;
        }
        // One copy is enough because Alpha8 takes one byte per pixel. The rows are not turned
        // here, unlike in LoadTextureImage: they go in as the rasterizer ordered them.
        std::memcpy(texture.GetRawImageData(), rasterized.alpha.data(), rasterized.alpha.size());
        return true;
    }
    if (object.IsDerivedFrom(Font::GetClassIDStatic()))
    {
        Font& target = static_cast<Font&>(object);
        target.SetGridFont(false);
        target.SetGrid(0, 16, 16);
        target.SetLineSpacing(rasterized.lineSpacing);
        target.SetFontSize(rasterized.pixelSize);
        // A reference to the font's own list: clearing and refilling it replaces the glyphs the
        // font had, with no setter to call afterwards.
        std::vector<CharacterInfo>& rects = target.GetCharacterRects();
        rects.clear();
        for (const RasterizedGlyph& g : rasterized.glyphs)
        {
            CharacterInfo info;
            info.index = unsigned(g.code);
            info.uv = Rectf(g.uvX, g.uvY, g.uvWidth, g.uvHeight);
            info.vert = Rectf(g.vertX, g.vertY, g.vertWidth, g.vertHeight);
            info.width = g.advance;
            rects.push_back(info);
        }
        return true;
    }
    error = "\"fontRaster\" is for textures and fonts";
    return false;
}

// Text and image files named by the object's entry, before its fields.
bool ApplySources(Object& object, const JsonValue& entry, const DescriptionOptions& options, std::string& error)
{
    // "scriptFile" and "audio" let the function go on to the later members. The ones after them,
    // "image", "guiSkinImage", "mesh" and "fontRaster", return, so the first of these four that is
    // present, in this order, is the one applied.
    if (const JsonValue* scriptFile = entry.Find("scriptFile"))
    {
        if (!object.IsDerivedFrom(TextAsset::GetClassIDStatic()) || scriptFile->GetKind() != JsonValue::kString)
        {
            error = "\"scriptFile\" names the text file of a text asset";
            return false;
        }
        std::vector<std::uint8_t> bytes;
        if (!ReadNamedFile(scriptFile->GetString(), options, bytes, error))
            return false;
        static_cast<TextAsset&>(object).SetScript(std::string(bytes.begin(), bytes.end()), true);
    }
    if (const JsonValue* audio = entry.Find("audio"))
    {
        // Set whole, without "fields": the clip's bytes never pass through JSON numbers.
        if (!object.IsDerivedFrom(AudioClip::GetClassIDStatic()) || audio->GetKind() != JsonValue::kString)
        {
            error = "\"audio\" names the WAV file of an audio clip";
            return false;
        }
        std::vector<std::uint8_t> bytes;
        if (!ReadNamedFile(audio->GetString(), options, bytes, error))
            return false;
        static_cast<AudioClip&>(object).SetAudioData(bytes, AudioKit::kSoundTypeWAV, AudioClip::kDecompressOnLoad, false);
        // Names the clip after the file without folder or extension: "sounds/hit.wav" gives
        // "hit.wav" and then "hit". Without a slash, rfind gives npos and adding 1 wraps to 0, so
        // the whole string stays; without a dot, nothing is cut off the end.
        std::string name = audio->GetString().substr(audio->GetString().rfind('/') + 1);
        static_cast<NamedObject&>(object).SetName(name.substr(0, name.rfind('.')).c_str());
    }
    if (const JsonValue* image = entry.Find("image"))
    {
        if (image->GetKind() != JsonValue::kString)
        {
            error = "\"image\" names a PNG file";
            return false;
        }
        // Painted images are looked up before files, by the same name. A texture made from one
        // also takes that name, while for a PNG file the object's name is not set here.
        if (options.paintedImages != nullptr)
        {
            const auto painted = options.paintedImages->find(image->GetString());
            if (painted != options.paintedImages->end())
            {
                if (!LoadTextureImage(object, entry, image->GetString(), options, error, &painted->second))
                    return false;
                static_cast<NamedObject&>(object).SetName(image->GetString().c_str());
                return true;
            }
        }
        return LoadTextureImage(object, entry, image->GetString(), options, error);
    }
    if (const JsonValue* skinImage = entry.Find("guiSkinImage"))
    {
        RGBAImageData painted;
        if (skinImage->GetKind() != JsonValue::kString || !PaintGUISkinImage(skinImage->GetString(), painted, error))
        {
            // The painter's own reason is kept where it gave one; a value that is not a string
            // never reached the painter and needs this text.
            if (error.empty())
                error = "\"guiSkinImage\" names an image of the built-in GUI skin";
            return false;
        }
        return LoadTextureImage(object, entry, skinImage->GetString(), options, error, &painted);
    }
    if (const JsonValue* mesh = entry.Find("mesh"))
        return LoadMeshDescription(object, *mesh, error);
    if (const JsonValue* raster = entry.Find("fontRaster"))
        return LoadFontRaster(object, *raster, error);
    return true;
}

// The given members whose names the object's type tree has at its top level.
JsonValue KnownMembers(const TypeTree& tree, const JsonValue& fields)
{
    // Names are matched at the top level alone; a member that is kept goes on whole, with whatever
    // is nested in it.
    JsonValue known = JsonValue::Object();
    for (const auto& member : fields.GetMembers())
    {
        for (const TypeTree& child : tree.m_Children)
        {
            if (child.m_Name == member.first)
            {
                known.Set(member.first, member.second);
                break;
            }
        }
    }
    return known;
}

// A text signature for comparing two trees by the types, names, order and nesting of their nodes.
// A leaf of type int named a gives "int a()", and a parent T named b that holds it gives "T b(int
// a(),)". Other properties of a node do not show up in it.
std::string Layout(const TypeTree& node)
{
    std::string text = node.m_Type + " " + node.m_Name + "(";
    for (const TypeTree& child : node.m_Children)
        text += Layout(child) + ",";
    return text + ")";
}

// Reads the image into the object; a probing read logs nothing when it runs out of bytes.
bool ReadFieldsBack(Object& object, std::vector<std::uint8_t>& image, bool probing)
{
    MemoryCacher cache(image);
    CacheBlockReader reader;
    reader.SetProbing(probing);
    reader.Start(cache, 0, static_cast<std::uint32_t>(image.size()));
    BinaryReadTransfer transfer(reader, kNoTransferInstructionFlags);
    object.ReadBinary(transfer);
    const bool failed = transfer.HasFailed();
    // Success takes more than a transfer without failure: the read must also end exactly at the
    // end of the image. If the object consumes 36 of 40 bytes, that counts as a failed read,
    // because the layout and the class disagree.
    return !failed && reader.Finish() == image.size();
}

// The first number the object changed when it read the given values, by its path; false when it
// kept them all.
bool FindChangedNumber(const JsonValue& given, const JsonValue& kept, const std::string& path, std::string& where,
                       std::string& givenText, std::string& keptText)
{
    // Values of different kinds are not reported as a change, since this search is about numbers.
    if (given.GetKind() != kept.GetKind())
        return false;
    switch (given.GetKind())
    {
    case JsonValue::kNumber:
        // The same value written another way, or rounded to the stored precision, is kept.
        if (given.GetNumberText() == kept.GetNumberText() ||
            static_cast<float>(given.GetDouble()) == static_cast<float>(kept.GetDouble()))
            return false;
        where = path;
        // Both values are returned as text, so the caller can quote the given one in its message
        // and parse it again.
        givenText = given.GetNumberText();
        keptText = kept.GetNumberText();
        return true;
    case JsonValue::kArray:
        // Elements are compared up to the shorter length, and the index goes into the path:
        // "speed" in the third element of "items" is reported as "items[2].speed".
        for (size_t i = 0; i < given.GetElements().size() && i < kept.GetElements().size(); ++i)
            if (FindChangedNumber(given.GetElements()[i], kept.GetElements()[i], path + "[" + std::to_string(i) + "]",
                                  where, givenText, keptText))
                return true;
        return false;
    case JsonValue::kObject:
        // Members are paired by position, not by name, so both values must list them in the same
        // order, as values laid out by one tree do.
        for (size_t i = 0; i < given.GetMembers().size() && i < kept.GetMembers().size(); ++i)
        {
            const auto& member = given.GetMembers()[i];
            if (FindChangedNumber(member.second, kept.GetMembers()[i].second,
                                  path.empty() ? member.first : path + "." + member.first, where, givenText, keptText))
                return true;
        }
        return false;
    default: return false;
    }
}

// A script's bool is stored in one byte, as a byte is; the script reads any byte but 0 as true, so
// a value that came back as 1 from a larger one was given to a bool, and would not be kept.
bool RefuseValuesGivenToBools(Object& object, const TypeTree& tree, const JsonValue& given, ReferenceForms& references,
                              std::string& error)
{
    // True means the fields may stand. When the object cannot be written or decoded again there is
    // nothing to compare, and that is not treated as a refusal.
    std::vector<std::uint8_t> readBack;
    JsonValue kept;
    std::string ignored;
    if (!WriteObjectToVector(object, readBack) || !DecodeFieldValues(tree, readBack, references, kept, ignored))
        return true;
    std::string where, givenText, keptText;
    // A value the class changed to something other than 1, for instance by limiting it to a range,
    // is left to the class and is no error here.
    if (!FindChangedNumber(given, kept, std::string(), where, givenText, keptText) || keptText != "1")
        return true;
    std::int64_t value = 0;
    // The second sign of a bool is that the given number is a whole one that fits a byte. A 7 that
    // came back as 1 is refused; a 0.5 or a 300 that became 1 is not, as neither is a byte value
    // above 1.
    if (!JsonValue::Number(givenText).GetInteger(value, 2, 255))
        return true;
    error = "field \"" + where + "\" is a bool: it takes 0 or 1, not " + givenText;
    return false;
}

// Gives the object the described fields through its own read transfer, laid out by the tree it has
// now. A lenient pass leaves out the fields the tree does not have yet. layoutGrew tells a read
// that failed because it gave the object fields the tree did not have.
bool ApplyFieldsWithTree(Object& object, const TypeTree& tree, const JsonValue* givenFields, ReferenceForms& references,
                         bool lenient, bool& layoutGrew, std::string& error)
{
    // Cleared first, so that the early failures below, which have nothing to do with the layout,
    // do not make the caller try again.
    layoutGrew = false;
    // Nothing given leaves the object as its sources made it (and spares decoding large bodies).
    if (givenFields == nullptr)
        return true;
    // Declared outside the block because fields points at it for the rest of the function.
    JsonValue known;
    const JsonValue* fields = givenFields;
    if (lenient && givenFields != nullptr)
    {
        known = KnownMembers(tree, *givenFields);
        fields = &known;
    }
    // "Default" means the state the object has now: what Reset and the sources made of it in the
    // first pass, and the values of the first pass as well in the second.
    std::vector<std::uint8_t> defaultBytes;
    if (!WriteObjectToVector(object, defaultBytes))
    {
        error = "its default state cannot be written";
        return false;
    }
    // An empty tree is fine as long as no fields are given. In a lenient pass KnownMembers has
    // already left out the fields, so this error comes from the strict pass.
    if (tree.m_Children.empty() && tree.m_Type.empty())
    {
        if (fields != nullptr && !fields->GetMembers().empty())
        {
            error = "its class serializes no fields";
            return false;
        }
        return true;
    }

    // A trial round trip before the given values are used: the object's bytes are decoded by the
    // tree, encoded again and compared with the original bytes.
    JsonValue defaults;
    if (!DecodeFieldValues(tree, defaultBytes, references, defaults, error))
        return false;
    // The tree must describe the data exactly, or the values given would land in wrong places.
    std::vector<std::uint8_t> check;
    if (!EncodeFieldValues(tree, defaults, references, check, error) || check != defaultBytes)
    {
        // A plain difference in the bytes comes with no message, while a failed encoding brings
        // its own, which is kept.
        if (error.empty())
            error = "its type tree does not describe its data";
        return false;
    }

    // Starts from the present state, so a description may give just a few fields: those it leaves
    // out keep the value the object already has.
    JsonValue merged = defaults;
    if (fields != nullptr && !OverlayFieldValues(tree, defaults, *fields, merged, error))
        return false;
    // The full body of the object in the tree's layout, with references turned into instance IDs,
    // ready for the class to read as it would read a stored object.
    std::vector<std::uint8_t> image;
    if (!EncodeFieldValues(tree, merged, references, image, error))
        return false;

    // The read may grow the layout (a script behaviour whose script it reads gains the script's
    // fields) and then run out of the bytes laid out for the old one: an expected failure, which the
    // caller answers by trying again in the new layout, so the read only probes. Any other failure
    // is read again with its damage reported.
    if (ReadFieldsBack(object, image, true))
        return RefuseValuesGivenToBools(object, tree, merged, references, error);
    // The probe may already have changed the object, so a tree generated now shows the layout it
    // has after the read. Comparing signatures with the old tree tells a grown layout from a real
    // failure.
    TypeTree grown;
    GenerateTypeTree(object, grown);
    layoutGrew = Layout(grown) != Layout(tree);
    // Run for the messages it logs; its result is not used, because the function fails either way.
    // After a grown layout it is skipped, and the error set below is cleared by ApplyFields before
    // the next attempt.
    if (!layoutGrew)
        ReadFieldsBack(object, image, false);
    error = "its class did not read the fields back";
    return false;
}

// Some fields appear only once others are read (a script behaviour's fields once its script is):
// when a read fails because the object's layout grew, the object is given a fresh state in the new
// layout and the fields are applied again.
bool ApplyFields(Object& object, const JsonValue* givenFields, ReferenceForms& references, bool lenient,
                 const DescriptionOptions& options, std::string& error)
{
    // For a script behaviour the first attempt sets the script and runs out of bytes, as the tree
    // lacked the script's fields; the second uses the larger tree and can succeed. The limit ends
    // the loop for an object whose layout changes at each read.
    const int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        TypeTree tree;
        // Generated anew for each attempt, because the failed read before it is what changed the
        // layout.
        GenerateTypeTree(object, tree);
        bool layoutGrew = false;
        if (ApplyFieldsWithTree(object, tree, givenFields, references, lenient, layoutGrew, error))
            return true;
        // With the layout unchanged, another attempt would meet the same failure, so the error
        // goes to the caller as it is.
        if (!layoutGrew)
            return false;
        // The caller's chance to bring the object into a fresh state before the next attempt
        // writes it out as the new defaults. The callback is optional.
        if (options.layoutChanged)
            options.layoutChanged(object);
        // Has to be empty again: ApplyFieldsWithTree fills in its own message for a byte mismatch
        // just when error holds none, and would otherwise report the last attempt's.
        error.clear();
    }
    error = "its layout still changed after " + std::to_string(kAttempts) + " reads of its fields";
    return false;
}
} // namespace

bool BuildSerializedFileFromDescription(const std::string& description, std::vector<std::uint8_t>& bytes,
                                        std::string& error)
{
    return BuildSerializedFileFromDescription(description, DescriptionOptions(), bytes, error);
}

// On failure the reason is in error, and until the writer runs at the very end bytes is not
// touched.
bool BuildSerializedFileFromDescription(const std::string& description, const DescriptionOptions& options,
                                        std::vector<std::uint8_t>& bytes, std::string& error)
{
    JsonValue document;
    if (!ParseJson(description, document, error))
        return false;
    if (document.GetKind() != JsonValue::kObject)
    {
        error = "the description is a JSON object";
        return false;
    }
    // Unknown members are refused, so that a misspelled "objects" does not end as a file without
    // objects.
    for (const auto& member : document.GetMembers())
    {
        if (member.first != "externals" && member.first != "objects" && member.first != "userInformation")
        {
            error = "unknown member \"" + member.first + "\"";
            return false;
        }
    }

    SerializedFileWriter writer;
    int externalCount = 0;
    if (const JsonValue* externals = document.Find("externals"))
    {
        // Externals are added before any object, as their number is the highest file ID a
        // reference may use.
        for (const JsonValue& value : externals->GetElements())
        {
            ExternalFileReference reference;
            if (!ReadExternal(value, reference, error))
                return false;
            // The value returned for the last external is kept as the count that ToInstanceID
            // checks file IDs against.
            externalCount = writer.AddExternalReference(reference);
        }
    }
    if (const JsonValue* info = document.Find("userInformation"))
        writer.SetUserInformation(info->GetString());

    const JsonValue* objects = document.Find("objects");
    if (objects != nullptr && objects->GetKind() != JsonValue::kArray)
    {
        error = "\"objects\" is an array";
        return false;
    }

    // First produce every object, so references between them can be stored in any order.
    ProducedObjects produced;
    // In the order of the description. The pointers lead into document, which must not be changed
    // until the build ends.
    std::vector<std::pair<int, const JsonValue*>> described;
    std::set<int> verbatimPathIDs;
    // An empty list for a description without "objects". It is a named vector so that the loop
    // below can run over the document's own elements; a temporary in its place would make the
    // conditional produce a copy, and the addresses taken of its entries would dangle.
    static const std::vector<JsonValue> kNoObjects;
    for (const JsonValue& entry : objects != nullptr ? objects->GetElements() : kNoObjects)
    {
        std::int64_t pathID = 0;
        const JsonValue* pathValue = entry.Find("pathID");
        // The range starts at 1 because path ID 0 stands for the null reference.
        if (pathValue == nullptr || !pathValue->GetInteger(pathID, 1, INT32_MAX))
        {
            error = "every object has a \"pathID\" of 1 or more";
            return false;
        }
        const std::string where = "object with path ID " + std::to_string(pathID);
        int classID = -1;
        std::int64_t number = 0;
        // When both members are present, "class" decides and "classID" is not read.
        if (const JsonValue* className = entry.Find("class"))
        {
            classID = Object::StringToClassID(className->GetString());
            if (classID == -1)
            {
                error = where + ": no class is named \"" + className->GetString() + "\"";
                return false;
            }
        }
        else if (const JsonValue* classValue = entry.Find("classID"))
        {
            if (!classValue->GetInteger(number, 0, INT16_MAX))
            {
                error = where + ": bad class ID";
                return false;
            }
            classID = static_cast<int>(number);
        }
        else
        {
            error = where + ": give \"class\" or \"classID\"";
            return false;
        }

        // Produced and verbatim objects share the path IDs of one file, so both collections are
        // searched.
        if (produced.m_Objects.count(static_cast<int>(pathID)) != 0 || verbatimPathIDs.count(static_cast<int>(pathID)) != 0)
        {
            error = where + ": the path ID is given twice";
            return false;
        }
        // The body is stored as given, without producing an object, so the class need not be one
        // that can be produced. Source and field members of such an entry are not looked at, since
        // the loop goes on to the next one.
        if (const JsonValue* hex = entry.Find("bytes"))
        {
            std::vector<std::uint8_t> body;
            if (hex->GetKind() != JsonValue::kString || !ParseHex(hex->GetString(), body))
            {
                error = where + ": \"bytes\" is a string of hex digit pairs";
                return false;
            }
            writer.AddObjectBytes(static_cast<int>(pathID), classID, body);
            verbatimPathIDs.insert(static_cast<int>(pathID));
            continue;
        }
        Object* object = Object::Produce(classID);
        if (object == nullptr)
        {
            error = where + ": class " + std::to_string(classID) + " cannot be produced";
            return false;
        }
        // Entered in the map before anything else can fail, so the object is deleted with the
        // others on an early return.
        produced.m_Objects[static_cast<int>(pathID)] = object;
        // Gives the object its class defaults, from which the fields left out of the description
        // take their values.
        object->Reset();
        described.emplace_back(static_cast<int>(pathID), &entry);
    }

    // Two passes over every object: the first sets what each class knows at once, the second all
    // fields, once every object exists with its first fields (so that references between script
    // behaviours find each other's instances).
    DescriptionReferences references(writer, produced.m_Objects, verbatimPathIDs, externalCount);
    // Runs parallel to described, index for index. Fields are expanded once here, so named files
    // are not read again for the second pass.
    std::vector<JsonValue> expandedFields(described.size());
    for (size_t i = 0; i < described.size(); ++i)
    {
        Object& sourced = *produced.m_Objects[described[i].first];
        // Sources come before fields, so that a field can replace what an image or a mesh made,
        // such as a name.
        if (!ApplySources(sourced, *described[i].second, options, error))
        {
            error = "object with path ID " + std::to_string(described[i].first) + " (" + sourced.GetClassName() + "): " + error;
            return false;
        }
        const JsonValue* given = described[i].second->Find("fields");
        const JsonValue* skin = described[i].second->Find("guiSkin");
        if (given == nullptr && skin == nullptr)
            continue;
        expandedFields[i] = JsonValue::Object();
        // The skin's fields go in first and the given ones after them, so the description has the
        // last word on a name that both set.
        if (skin != nullptr && !BuildGUISkinFields(*skin, expandedFields[i], error))
        {
            error = "object with path ID " + std::to_string(described[i].first) + ": " + error;
            return false;
        }
        if (given != nullptr)
        {
            for (const auto& member : given->GetMembers())
                expandedFields[i].Set(member.first, member.second);
        }
        // Done before the field passes, as the encoder needs arrays of numbers where the
        // description names a file.
        if (!ExpandFileValues(expandedFields[i], options, error))
        {
            Object& object = *produced.m_Objects[described[i].first];
            error = "object with path ID " + std::to_string(described[i].first) + " (" + object.GetClassName() + "): " + error;
            return false;
        }
    }
    // The whole lenient pass ends before the strict one begins: an object early in the list may
    // need a later one to have its first fields. The strict pass then hands over the fields
    // unfiltered.
    for (const bool lenient : {true, false})
    {
        for (size_t i = 0; i < described.size(); ++i)
        {
            Object& object = *produced.m_Objects[described[i].first];
            const bool hasFields = described[i].second->Find("fields") != nullptr || described[i].second->Find("guiSkin") != nullptr;
            // Null rather than an empty object for an entry without fields, as ApplyFieldsWithTree
            // returns at once on null and would otherwise decode and encode the whole body.
            const JsonValue* given = hasFields ? &expandedFields[i] : nullptr;
            if (!ApplyFields(object, given, references, lenient, options, error))
            {
                error = "object with path ID " + std::to_string(described[i].first) + " (" + object.GetClassName() + "): " + error;
                return false;
            }
            // Called once per pass and object, so twice for an object when the build succeeds, and
            // also for objects without fields; the callback must cope with both.
            if (options.fieldsApplied)
                options.fieldsApplied(object);
        }
    }
    // Only now do the objects have their final state. They stay alive until this function returns,
    // and so through the writing below.
    for (const std::pair<int, const JsonValue*>& entry : described)
        writer.AddObject(*produced.m_Objects[entry.first], entry.first);
    if (!writer.WriteToBytes(bytes))
    {
        error = "the file could not be laid out";
        return false;
    }
    // Taken after the writing has succeeded, so a failed build leaves the caller's image as it
    // was.
    if (options.streamingImage != nullptr)
        *options.streamingImage = writer.GetStreamingResourceImage();
    return true;
}
