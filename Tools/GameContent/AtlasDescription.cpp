/*
 * Turns the JSON text of an atlas into an AtlasDescription and then checks a set of atlases
 * against each other. ParseAtlasDescription works downwards through frames to shapes; the small
 * readers only return false, and their callers add the source name and line to the error. Once the
 * atlases are parsed, CollectFrameTables enters their frames in shared tables and checks the
 * references between atlases, and FramesShownBy reads those tables. The tables point into the
 * atlases' own frame vectors, so the atlases must outlive them and their frame lists must not
 * change meanwhile.
 */
#include "Tools/GameContent/AtlasDescription.h"

#include "Tools/SerializedFileWriter/JsonValue.h"

#include <cmath>

namespace
{
const int kMaximumAtlasSize = 4096;

// Returns false so that a caller can report and leave in one statement.
bool Fail(std::string& error, const std::string& sourceName, int line, const std::string& what)
{
    error = sourceName + " line " + std::to_string(line) + ": " + what;
    return false;
}

// Reads "#rrggbb" or "#rrggbbaa" in either letter case: "#ff800040" gives 255, 128, 0, 64. A bad
// digit can leave rgba partly written, so it counts only when the result is true.
bool ParseColour(const JsonValue* value, std::uint8_t rgba[4])
{
    if (value == nullptr || value->GetKind() != JsonValue::kString)
        return false;
    const std::string& text = value->GetString();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Opaque unless the text has a fourth pair, which overwrites this in the loop.
    rgba[3] = 255;
    for (size_t i = 1; i < text.size(); i += 2)
    {
        int byte = 0;
        for (size_t j = i; j < i + 2; ++j)
        {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                return false;
            byte = byte * 16 + digit;
        }
        // The pairs start at 1, 3, 5 and 7, so i / 2 gives channels 0 to 3.
        rgba[i / 2] = std::uint8_t(byte);
    }
    return true;
}

// Needs an array of exactly count numbers, each from -4 to 4; out must have room for count values.
bool ParseNumbers(const JsonValue* value, size_t count, float* out)
{
    if (value == nullptr || value->GetKind() != JsonValue::kArray || value->GetElements().size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const JsonValue& element = value->GetElements()[i];
        if (element.GetKind() != JsonValue::kNumber)
            return false;
        out[i] = float(element.GetDouble());
        // NaN would pass both range comparisons, so it needs the test for a finite value.
        if (!std::isfinite(out[i]) || out[i] < -4.0f || out[i] > 4.0f)
            return false;
    }
    return true;
}

// A shape is either a lone "fill" colour or a "colour" with one shape key. The member counts do
// the work of an unknown-member check, so a "fill" beside a "box" is refused.
bool ParseShape(const JsonValue& value, AtlasShape& shape)
{
    if (value.GetKind() != JsonValue::kObject)
        return false;
    if (const JsonValue* fill = value.Find("fill"))
    {
        shape.kind = AtlasShape::kFill;
        return value.GetMembers().size() == 1 && ParseColour(fill, shape.rgba);
    }
    if (value.GetMembers().size() != 2 || !ParseColour(value.Find("colour"), shape.rgba))
        return false;
    // The count is how many numbers the key takes. A count of 1 means a plain number instead of an
    // array, which is why "border" has its own path below.
    static const struct
    {
        const char* key;
        AtlasShape::Kind kind;
        size_t count;
    } kShapes[] = {{"box", AtlasShape::kBox, 4},
                   {"disc", AtlasShape::kDisc, 3},
                   {"ring", AtlasShape::kRing, 4},
                   {"border", AtlasShape::kBorder, 1}};
    for (const auto& known : kShapes)
        if (const JsonValue* numbers = value.Find(known.key))
        {
            shape.kind = known.kind;
            if (known.count == 1)
            {
                if (numbers->GetKind() != JsonValue::kNumber)
                    return false;
                shape.values[0] = float(numbers->GetDouble());
                return std::isfinite(shape.values[0]) && shape.values[0] >= 0.0f && shape.values[0] <= 0.5f;
            }
            return ParseNumbers(numbers, known.count, shape.values);
        }
    return false;
}

// Compares with FrameTableName, so the names accepted here are the same ones that the error
// messages print.
bool ParseTable(const JsonValue* value, int& table)
{
    if (value == nullptr || value->GetKind() != JsonValue::kString)
        return false;
    for (int t = 0; t < kFrameTableKinds; ++t)
        if (value->GetString() == FrameTableName(t))
        {
            table = t;
            return true;
        }
    return false;
}

// CollectFrameTables uses the index as an array subscript without a further check, so this range
// is what keeps it in bounds.
bool ParseIndex(const JsonValue* value, int& index)
{
    std::int64_t number = 0;
    if (value == nullptr || !value->GetInteger(number, 0, kFrameTableSize - 1))
        return false;
    index = int(number);
    return true;
}

// Fills frame from one JSON object and stops at the first fault. The table and index are read
// first because the later messages name the frame by them.
bool ParseFrame(const AtlasDescription& atlas, const JsonValue& value, AtlasFrame& frame, std::string& error)
{
    const std::string& source = atlas.sourceName;
    frame.line = value.GetLine();
    if (value.GetKind() != JsonValue::kObject)
        return Fail(error, source, frame.line, "a frame is an object");
    if (!ParseTable(value.Find("table"), frame.table))
        return Fail(error, source, frame.line, "a frame's \"table\" is \"match\" or \"menu\"");
    if (!ParseIndex(value.Find("index"), frame.index))
        return Fail(error, source, frame.line, "a frame's \"index\" is 0 to 99");
    const std::string what = std::string(FrameTableName(frame.table)) + " frame " + std::to_string(frame.index);
    const JsonValue* rect = value.Find("rect");
    std::int64_t numbers[4] = {};
    if (rect == nullptr || rect->GetKind() != JsonValue::kArray || rect->GetElements().size() != 4)
        return Fail(error, source, frame.line, what + ": \"rect\" is [x, y, width, height]");
    // The position may be 0 but the width and height must be at least 1. The upper limit of 4096
    // on each number also keeps the sums below far from overflowing an int.
    for (int i = 0; i < 4; ++i)
        if (!rect->GetElements()[i].GetInteger(numbers[i], i < 2 ? 0 : 1, kMaximumAtlasSize))
            return Fail(error, source, frame.line, what + ": \"rect\" holds whole pixels, with a size of at least 1");
    frame.x = int(numbers[0]);
    frame.y = int(numbers[1]);
    frame.width = int(numbers[2]);
    frame.height = int(numbers[3]);
    if (const JsonValue* clamped = value.Find("clampedEdge"))
    {
        if (clamped->GetKind() != JsonValue::kBool)
            return Fail(error, source, frame.line, what + ": \"clampedEdge\" is true or false");
        frame.clampedEdge = clamped->GetBool();
    }
    // With "clampedEdge" a frame may run past the right or bottom edge as long as its corner is
    // inside. In a 256 pixel atlas, x 250 with width 10 reaches 260 and passes only with the flag,
    // while x 256 fails either way.
    const bool inside = frame.x + frame.width <= atlas.size && frame.y + frame.height <= atlas.size;
    const bool fitsOrigin = frame.x < atlas.size && frame.y < atlas.size;
    if (!inside && !(frame.clampedEdge && fitsOrigin))
        return Fail(error, source, frame.line,
                    what + " (" + std::to_string(frame.x) + ", " + std::to_string(frame.y) + ", " +
                        std::to_string(frame.width) + ", " + std::to_string(frame.height) + ") lies outside the " +
                        std::to_string(atlas.size) + " pixel atlas");
    const JsonValue* draw = value.Find("draw");
    if (draw == nullptr || draw->GetKind() != JsonValue::kArray || draw->GetElements().empty())
        return Fail(error, source, frame.line, what + ": \"draw\" lists the shapes of its picture");
    // The shapes keep the order of the list. A bad one is reported at its own line rather than the
    // frame's.
    for (const JsonValue& shapeValue : draw->GetElements())
    {
        AtlasShape shape;
        if (!ParseShape(shapeValue, shape))
            return Fail(error, source, shapeValue.GetLine(),
                        what + ": a shape is {\"fill\": C} or one of box, disc, ring, border with a \"colour\"");
        frame.draw.push_back(shape);
    }
    // Refusing unknown members means that a misspelt optional one, such as "clampedEdge", is
    // reported instead of silently having no effect.
    for (const auto& member : value.GetMembers())
        if (member.first != "table" && member.first != "index" && member.first != "rect" && member.first != "draw" &&
            member.first != "clampedEdge")
            return Fail(error, source, frame.line, what + ": unknown member \"" + member.first + "\"");
    return true;
}

// An empty string counts as missing, so names and materials that get past this have at least one
// character.
bool ParseText(const JsonValue* value, std::string& text)
{
    if (value == nullptr || value->GetKind() != JsonValue::kString || value->GetString().empty())
        return false;
    text = value->GetString();
    return true;
}
} // namespace

// Any number other than kMenuFrameTable gives "match", so a further table kind would need a name
// here before ParseTable could tell it apart.
const char* FrameTableName(int table)
{
    return table == kMenuFrameTable ? "menu" : "match";
}

// Replaces the whole of atlas, so nothing from an earlier use remains. After a failure it holds
// whatever was read up to the fault, and only error is meaningful.
bool ParseAtlasDescription(const std::string& sourceName, const std::string& jsonText, AtlasDescription& atlas,
                           std::string& error)
{
    atlas = AtlasDescription();
    atlas.sourceName = sourceName;
    JsonValue document;
    std::string parseError;
    if (!ParseJson(jsonText, document, parseError))
    {
        error = sourceName + " " + parseError;
        return false;
    }
    if (document.GetKind() != JsonValue::kObject)
        return Fail(error, sourceName, document.GetLine(), "an atlas is one object");
    const int line = document.GetLine();
    if (!ParseText(document.Find("name"), atlas.name))
        return Fail(error, sourceName, line, "the atlas has no \"name\"");
    std::int64_t size = 0;
    const JsonValue* sizeValue = document.Find("size");
    // A power of two has a single bit set, so clearing the lowest bit leaves 0: 256 & 255 is 0,
    // but 300 & 299 is 296.
    if (sizeValue == nullptr || !sizeValue->GetInteger(size, 2, kMaximumAtlasSize) || (size & (size - 1)) != 0)
        return Fail(error, sourceName, sizeValue ? sizeValue->GetLine() : line,
                    "\"size\" is a power of two from 2 to 4096");
    // Must be set before the frames are read, because ParseFrame checks each rectangle against it.
    atlas.size = int(size);
    if (!ParseText(document.Find("material"), atlas.material))
        return Fail(error, sourceName, line, "the atlas has no \"material\"");
    // ParseText has just accepted this member, so the second lookup finds it again.
    atlas.materialLine = document.Find("material")->GetLine();
    // The low-detail version is optional, but when it is given both of its texts are required.
    if (const JsonValue* low = document.Find("lowDetail"))
    {
        if (low->GetKind() != JsonValue::kObject || !ParseText(low->Find("name"), atlas.lowDetailName) ||
            !ParseText(low->Find("material"), atlas.lowDetailMaterial))
            return Fail(error, sourceName, low->GetLine(), "\"lowDetail\" has a \"name\" and a \"material\"");
        atlas.lowDetailLine = low->GetLine();
    }
    const JsonValue* frames = document.Find("frames");
    if (frames == nullptr || frames->GetKind() != JsonValue::kArray)
        return Fail(error, sourceName, line, "the atlas has no \"frames\" list");
    for (const JsonValue& value : frames->GetElements())
    {
        AtlasFrame frame;
        if (!ParseFrame(atlas, value, frame, error))
            return false;
        atlas.frames.push_back(frame);
    }
    // Only the form of the references is checked here. Whether the frame exists can be told only
    // when the frames of all atlases are known, in CollectFrameTables.
    if (const JsonValue* also = document.Find("alsoHolds"))
    {
        if (also->GetKind() != JsonValue::kArray)
            return Fail(error, sourceName, also->GetLine(), "\"alsoHolds\" lists {\"table\", \"index\"} entries");
        for (const JsonValue& value : also->GetElements())
        {
            AtlasFrameReference reference;
            reference.line = value.GetLine();
            if (value.GetKind() != JsonValue::kObject || !ParseTable(value.Find("table"), reference.table) ||
                !ParseIndex(value.Find("index"), reference.index))
                return Fail(error, sourceName, reference.line, "\"alsoHolds\" lists {\"table\", \"index\"} entries");
            atlas.alsoHolds.push_back(reference);
        }
    }
    for (const auto& member : document.GetMembers())
        if (member.first != "name" && member.first != "size" && member.first != "material" &&
            member.first != "lowDetail" && member.first != "frames" && member.first != "alsoHolds")
            return Fail(error, sourceName, member.second.GetLine(), "unknown member \"" + member.first + "\"");
    return true;
}

// Works in two passes: the first gives each table slot at most one frame, the second checks the
// "alsoHolds" references against the filled slots. After a failure the tables may be partly
// filled.
bool CollectFrameTables(const std::vector<AtlasDescription>& atlases, FrameTables& tables, std::string& error)
{
    tables = FrameTables();
    // Remembers which atlas filled each slot, since a frame knows its line but not its file, and
    // the duplicate message needs both.
    const AtlasDescription* owner[kFrameTableKinds][kFrameTableSize] = {};
    for (const AtlasDescription& atlas : atlases)
        for (const AtlasFrame& frame : atlas.frames)
        {
            // A reference to the slot's pointer, so the assignment below fills the table itself.
            const AtlasFrame*& entry = tables.entries[frame.table][frame.index];
            if (entry != nullptr)
            {
                const AtlasDescription* first = owner[frame.table][frame.index];
                return Fail(error, atlas.sourceName, frame.line,
                            std::string(FrameTableName(frame.table)) + " frame " + std::to_string(frame.index) +
                                " is already placed by " + first->sourceName + " line " + std::to_string(entry->line));
            }
            entry = &frame;
            owner[frame.table][frame.index] = &atlas;
        }
    // This waits until the frames of all atlases are entered, so an atlas may refer to a frame
    // that a later one in the list places.
    for (const AtlasDescription& atlas : atlases)
        for (const AtlasFrameReference& reference : atlas.alsoHolds)
        {
            const AtlasFrame* frame = tables.entries[reference.table][reference.index];
            if (frame == nullptr)
                return Fail(error, atlas.sourceName, reference.line,
                            std::string(FrameTableName(reference.table)) + " frame " +
                                std::to_string(reference.index) + " is placed by no atlas");
            // The frame keeps its coordinates but is measured against this atlas's size: x 300
            // with width 100 fits 512 pixels and fails at 256. Unlike in ParseFrame, "clampedEdge"
            // makes no exception here.
            if (frame->x + frame->width > atlas.size || frame->y + frame->height > atlas.size)
                return Fail(error, atlas.sourceName, reference.line,
                            std::string(FrameTableName(reference.table)) + " frame " +
                                std::to_string(reference.index) + " lies outside this atlas");
        }
    return true;
}

// Lists the atlas's own frames first, in file order, then those it refers to. The tables should
// come from a CollectFrameTables call that included this atlas; the returned pointers are borrowed
// from the atlases.
std::vector<const AtlasFrame*> FramesShownBy(const AtlasDescription& atlas, const FrameTables& tables)
{
    std::vector<const AtlasFrame*> frames;
    for (const AtlasFrame& frame : atlas.frames)
        frames.push_back(&frame);
    // A reference whose slot is empty is left out, so the result holds no null pointers.
    for (const AtlasFrameReference& reference : atlas.alsoHolds)
        if (const AtlasFrame* frame = tables.entries[reference.table][reference.index])
            frames.push_back(frame);
    return frames;
}
