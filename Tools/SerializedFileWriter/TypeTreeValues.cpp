/*
 * Converts the binary body of one serialized object to JSON values and back, with a TypeTree as
 * the description of the layout. Decoder and Encoder walk the tree in the same order and both ask
 * Classify what a node is, so a change to one kind has to be made in both or the bytes no longer
 * match. Overlay works on JSON alone and lays given fields over decoded defaults, which yields the
 * complete value the encoder insists on. It leaves scalars and strings unchecked, so mistakes in
 * them surface only when encoding. Errors come back as text naming the field.
 */
#include "Tools/SerializedFileWriter/TypeTreeValues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// kContainer is a node that merely wraps an Array child. In JSON the two become one array, so the
// wrapper leaves no trace there.
enum NodeKind { kScalar, kString, kReference, kArray, kContainer, kStruct };

// The order of the tests matters. A string also wraps an Array child and would pass for a
// container, and a PPtr would be walked as a struct, so both are recognized by type name first.
// Scalars are what remains without children.
NodeKind Classify(const TypeTree& node)
{
    // The root is the object itself, also when its class has no fields.
    if (node.m_Father == nullptr)
        return kStruct;
    if (node.m_IsArray)
        return kArray;
    if (node.m_Type == "string")
        return kString;
    if (node.m_Type.compare(0, 5, "PPtr<") == 0)
        return kReference;
    if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray && node.m_Children.front().m_Name == "Array")
        return kContainer;
    if (node.m_Children.empty())
        return kScalar;
    return kStruct;
}

// An array node needs exactly two children, the size and then the element. The size child is not
// walked, as the decoder and the encoder handle the count themselves. Any other shape gives null,
// which callers report as an error.
const TypeTree* ElementNode(const TypeTree& arrayNode)
{
    if (arrayNode.m_Children.size() != 2)
        return nullptr;
    return &arrayNode.m_Children.back();
}

bool IsFloatType(const std::string& type)
{
    return type == "float" || type == "double";
}

// Decides sign extension when decoding and the accepted range when encoding. An integer type not
// listed here is handled as unsigned.
bool IsSignedType(const std::string& type)
{
    return type == "int" || type == "SInt32" || type == "SInt16" || type == "SInt8" || type == "char" ||
           type == "SInt64";
}

bool Aligns(const TypeTree& node)
{
    return (node.m_MetaFlag & kAlignBytesFlag) != 0;
}

// Joins the names from below the root down to the node, as in \"m_Point.y\". The root is left out,
// and an array element appears under its tree names without an index.
std::string Where(const TypeTree& node)
{
    std::string path = node.m_Name;
    for (const TypeTree* father = node.m_Father; father != nullptr && father->m_Father != nullptr;
         father = father->m_Father)
        path = father->m_Name + "." + path;
    return "\"" + path + "\"";
}

// ---- Decoding -------------------------------------------------------------------------------

class Decoder
{
public:
    Decoder(const std::vector<std::uint8_t>& bytes, ReferenceForms& references, std::string& error)
        : m_Bytes(bytes), m_Position(0), m_References(references), m_Error(error)
    {
    }

    // Consumes one node and leaves the position behind it, past any padding its align flag asks
    // for. After a failure the position may have advanced and out may be partly filled, so both
    // have to be dropped.
    bool Node(const TypeTree& node, JsonValue& out)
    {
        switch (Classify(node))
        {
            case kScalar:
                if (!Scalar(node, out))
                    return false;
                break;
            case kString:
            {
                std::int32_t count;
                // ReadWord comes first because Remaining() has to be measured after the count is
                // consumed. A negative count is refused before the cast, which would turn it into
                // a huge size.
                if (!ReadWord(count) || count < 0 || static_cast<size_t>(count) > Remaining())
                    return Fail(node, "string length out of range");
                std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), count);
                m_Position += count;
                // The inner Array of a string is not visited as a node of its own, so its align
                // flag has to be honoured here. If the string node carries the flag too, the
                // second Align finds nothing left to pad.
                if (Aligns(node.m_Children.front()))
                    Align();
                out = JsonValue::String(text);
                break;
            }
            case kReference:
            {
                // A reference takes two words. The first is the instance ID that ToFileForm turns
                // into file and path ID; the second is read just to move past it, and the encoder
                // writes 0 there.
                std::int32_t words[2];
                if (!ReadWord(words[0]) || !ReadWord(words[1]))
                    return Fail(node, "data ends early");
                int fileID, pathID;
                m_References.ToFileForm(words[0], fileID, pathID);
                out = JsonValue::Object();
                out.Set("m_FileID", JsonValue::Number(std::to_string(fileID)));
                out.Set("m_PathID", JsonValue::Number(std::to_string(pathID)));
                break;
            }
            case kArray:
            {
                const TypeTree* element = ElementNode(node);
                std::int32_t count;
                if (element == nullptr || !ReadWord(count) || count < 0 || static_cast<size_t>(count) > Remaining())
                    return Fail(node, "array size out of range");
                out = JsonValue::Array();
                for (std::int32_t i = 0; i < count; ++i)
                {
                    JsonValue value;
                    if (!Node(*element, value))
                        return false;
                    out.Append(value);
                }
                break;
            }
            case kContainer:
                if (!Node(node.m_Children.front(), out))
                    return false;
                break;
            case kStruct:
                out = JsonValue::Object();
                for (const TypeTree& child : node.m_Children)
                {
                    JsonValue value;
                    if (!Node(child, value))
                        return false;
                    out.GetMembers().emplace_back(child.m_Name, value);
                }
                break;
        }
        if (Aligns(node))
            Align();
        return true;
    }

    size_t Position() const { return m_Position; }

private:
    bool Scalar(const TypeTree& node, JsonValue& out)
    {
        std::uint8_t raw[8] = {};
        const int size = node.m_ByteSize;
        if (size != 1 && size != 2 && size != 4 && size != 8)
            return Fail(node, "unsupported value size");
        if (!Read(raw, size))
            return Fail(node, "data ends early");
        char text[64];
        if (node.m_Type == "bool")
        {
            out = JsonValue::Bool(raw[0] != 0);
            return true;
        }
        if (IsFloatType(node.m_Type))
        {
            if (size == 4)
            {
                float f;
                memcpy(&f, raw, 4);
                ConvertLittleEndianInPlace(f);
                // Nine significant digits bring a finite float back to the same value, and 17 do
                // so for a double, so an unchanged default survives decoding and encoding.
                snprintf(text, sizeof(text), "%.9g", f);
            }
            else
            {
                double d;
                memcpy(&d, raw, 8);
                ConvertLittleEndianInPlace(d);
                snprintf(text, sizeof(text), "%.17g", d);
            }
            out = JsonValue::Number(text);
            return true;
        }
        std::uint64_t bits = 0;
        for (int i = size - 1; i >= 0; --i)
            bits = (bits << 8) | raw[i];
        // Extends the sign of narrow types: the bytes FD FF give 0xFFFD, bit 15 is set, and
        // filling the upper 48 bits makes it -3. Eight-byte values are left out, as they already
        // fill the word and a shift by 64 is undefined.
        if (IsSignedType(node.m_Type) && size < 8 && (bits >> (size * 8 - 1)) != 0)
            bits |= ~std::uint64_t(0) << (size * 8);
        if (IsSignedType(node.m_Type))
            snprintf(text, sizeof(text), "%lld", static_cast<long long>(bits));
        else
            snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(bits));
        out = JsonValue::Number(text);
        return true;
    }

    bool Read(void* buffer, size_t size)
    {
        if (size > Remaining())
            return false;
        memcpy(buffer, m_Bytes.data() + m_Position, size);
        m_Position += size;
        return true;
    }
    bool ReadWord(std::int32_t& value)
    {
        if (!Read(&value, 4))
            return false;
        ConvertLittleEndianInPlace(value);
        return true;
    }
    size_t Remaining() const { return m_Bytes.size() - m_Position; }
    void Align()
    {
        // Rounds up to a multiple of 4 counted from the start of the body, so 6 becomes 8. The
        // clamp accepts a body that ends without its last padding and keeps the subtraction in
        // Remaining() from wrapping around.
        m_Position = (m_Position + 3) & ~static_cast<size_t>(3);
        if (m_Position > m_Bytes.size())
            m_Position = m_Bytes.size();
    }
    bool Fail(const TypeTree& node, const char* what)
    {
        m_Error = "field " + Where(node) + ": " + what;
        return false;
    }

    const std::vector<std::uint8_t>& m_Bytes;
    size_t m_Position;
    ReferenceForms& m_References;
    std::string& m_Error;
};

// ---- Encoding -------------------------------------------------------------------------------

class Encoder
{
public:
    Encoder(std::vector<std::uint8_t>& out, ReferenceForms& references, std::string& error)
        : m_Out(out), m_References(references), m_Error(error)
    {
    }

    bool Node(const TypeTree& node, const JsonValue& value)
    {
        switch (Classify(node))
        {
            case kScalar:
                if (!Scalar(node, value))
                    return false;
                break;
            case kString:
                if (value.GetKind() != JsonValue::kString)
                    return Fail(node, "expected a string");
                Word(static_cast<std::int32_t>(value.GetString().size()));
                m_Out.insert(m_Out.end(), value.GetString().begin(), value.GetString().end());
                if (Aligns(node.m_Children.front()))
                    Align();
                break;
            case kReference:
            {
                // A null value or a left-out member counts as 0, so {\"m_PathID\": 7} means path
                // ID 7 with file ID 0. ToInstanceID may still refuse the pair, and its message is
                // then prefixed with the field's path.
                std::int64_t fileID = 0, pathID = 0;
                if (!value.IsNull())
                {
                    const JsonValue* f = value.Find("m_FileID");
                    const JsonValue* p = value.Find("m_PathID");
                    if (value.GetKind() != JsonValue::kObject || (f != nullptr && !f->GetInteger(fileID, 0, INT32_MAX)) ||
                        (p != nullptr && !p->GetInteger(pathID, INT32_MIN, INT32_MAX)))
                        return Fail(node, "expected {\"m_FileID\": n, \"m_PathID\": n}");
                }
                int instanceID = 0;
                std::string error;
                if (!m_References.ToInstanceID(static_cast<int>(fileID), static_cast<int>(pathID), instanceID, error))
                    return Fail(node, error.c_str());
                Word(instanceID);
                Word(0);
                break;
            }
            case kArray:
            {
                const TypeTree* element = ElementNode(node);
                if (element == nullptr || value.GetKind() != JsonValue::kArray)
                    return Fail(node, "expected an array");
                Word(static_cast<std::int32_t>(value.GetElements().size()));
                for (const JsonValue& item : value.GetElements())
                {
                    if (!Node(*element, item))
                        return false;
                }
                break;
            }
            case kContainer:
                if (!Node(node.m_Children.front(), value))
                    return false;
                break;
            case kStruct:
                if (value.GetKind() != JsonValue::kObject)
                    return Fail(node, "expected an object");
                // Follows the tree and not the JSON, so the order of members in the value has no
                // effect. A member the tree does not know is passed over here; Overlay is what
                // reports it.
                for (const TypeTree& child : node.m_Children)
                {
                    const JsonValue* member = value.Find(child.m_Name);
                    if (member == nullptr)
                        return Fail(child, "missing");
                    if (!Node(child, *member))
                        return false;
                }
                break;
        }
        if (Aligns(node))
            Align();
        return true;
    }

private:
    bool Scalar(const TypeTree& node, const JsonValue& value)
    {
        const int size = node.m_ByteSize;
        if (size != 1 && size != 2 && size != 4 && size != 8)
            return Fail(node, "unsupported value size");
        std::uint64_t bits = 0;
        if (node.m_Type == "bool" && value.GetKind() == JsonValue::kBool)
        {
            bits = value.GetBool() ? 1 : 0;
        }
        else if (value.GetKind() != JsonValue::kNumber)
        {
            return Fail(node, "expected a number");
        }
        else if (IsFloatType(node.m_Type))
        {
            if (size == 4)
            {
                // A number a double holds but a float does not would reach the engine as an
                // infinity, which every reader then takes for a real value.
                const double d = value.GetDouble();
                if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
                    return Fail(node, (value.GetNumberText() + " is beyond the range of a 32-bit float").c_str());
                const float f = static_cast<float>(d);
                std::uint32_t b;
                memcpy(&b, &f, 4);
                bits = b;
            }
            else
            {
                const double d = value.GetDouble();
                memcpy(&bits, &d, 8);
            }
        }
        else
        {
            std::int64_t integer = 0;
            const int width = size * 8;
            // For one byte the signed range is -128 to 127 and the unsigned one 0 to 255, so 256
            // is refused. Width 64 has its own cases because the limits cannot be formed by
            // shifting a 64-bit 1 that far.
            const std::int64_t minimum = IsSignedType(node.m_Type) ? (width == 64 ? INT64_MIN : -(std::int64_t(1) << (width - 1))) : 0;
            const std::int64_t maximum = width == 64 ? INT64_MAX
                                         : IsSignedType(node.m_Type) ? (std::int64_t(1) << (width - 1)) - 1
                                                                     : (std::int64_t(1) << width) - 1;
            if (!value.GetInteger(integer, minimum, maximum))
                return Fail(node, "integer out of range");
            bits = static_cast<std::uint64_t>(integer);
        }
        for (int i = 0; i < size; ++i)
            m_Out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return true;
    }

    void Word(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
    void Align()
    {
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }
    bool Fail(const TypeTree& node, const char* what)
    {
        m_Error = "field " + Where(node) + ": " + what;
        return false;
    }

    std::vector<std::uint8_t>& m_Out;
    ReferenceForms& m_References;
    std::string& m_Error;
};

// ---- Overlay --------------------------------------------------------------------------------

JsonValue ZeroValue(const TypeTree& node)
{
    // Builds the value for a node that has no default. A struct gets all its children, since the
    // encoder refuses a struct with a member missing, while arrays start empty.
    switch (Classify(node))
    {
        case kScalar: return node.m_Type == "bool" ? JsonValue::Bool(false) : JsonValue::Number("0");
        case kString: return JsonValue::String("");
        case kReference:
        {
            JsonValue value = JsonValue::Object();
            value.Set("m_FileID", JsonValue::Number("0"));
            value.Set("m_PathID", JsonValue::Number("0"));
            return value;
        }
        case kArray:
        case kContainer: return JsonValue::Array();
        case kStruct:
        {
            JsonValue value = JsonValue::Object();
            for (const TypeTree& child : node.m_Children)
                value.GetMembers().emplace_back(child.m_Name, ZeroValue(child));
            return value;
        }
    }
    return JsonValue();
}

// Merges by kind: a struct keeps each default the given value does not mention, an array or a
// reference is replaced as a whole, and the rest is taken as given. With m_Point at x 0, y 0 by
// default, a given {\"y\": -0.25} yields x 0, y -0.25.
bool Overlay(const TypeTree& node, const JsonValue& defaults, const JsonValue& given, JsonValue& out,
             std::string& error)
{
    const NodeKind kind = Classify(node);
    if (kind == kStruct)
    {
        if (given.GetKind() != JsonValue::kObject)
        {
            error = "field " + Where(node) + ": expected an object";
            return false;
        }
        out = defaults;
        for (const std::pair<std::string, JsonValue>& member : given.GetMembers())
        {
            const TypeTree* child = nullptr;
            for (const TypeTree& c : node.m_Children)
            {
                if (c.m_Name == member.first)
                {
                    child = &c;
                    break;
                }
            }
            if (child == nullptr)
            {
                error = "unknown field \"" + member.first + "\" in " + (node.m_Father ? Where(node) : node.m_Type);
                return false;
            }
            // previous points into out, so the result is built in merged and stored only after the
            // recursion has finished reading the old value.
            const JsonValue* previous = out.Find(member.first);
            JsonValue merged;
            if (!Overlay(*child, previous != nullptr ? *previous : ZeroValue(*child), member.second, merged, error))
                return false;
            out.Set(member.first, merged);
        }
        return true;
    }
    if (kind == kArray || kind == kContainer)
    {
        const TypeTree& arrayNode = kind == kArray ? node : node.m_Children.front();
        const TypeTree* element = ElementNode(arrayNode);
        if (element == nullptr || given.GetKind() != JsonValue::kArray)
        {
            error = "field " + Where(node) + ": expected an array";
            return false;
        }
        out = JsonValue::Array();
        // Elements start from zero values and not from the default's elements: a default of [1, 2,
        // 3] and a given [9] yield [9], and a map pair given with only \"first\" gets a zero or
        // empty \"second\".
        for (const JsonValue& item : given.GetElements())
        {
            JsonValue merged;
            if (!Overlay(*element, ZeroValue(*element), item, merged, error))
                return false;
            out.Append(merged);
        }
        return true;
    }
    if (kind == kReference && given.GetKind() == JsonValue::kObject)
    {
        // Starts from zeros and not from the default reference. Otherwise, with only m_PathID
        // given, the default's file ID would stay and lead the reference into another file.
        out = ZeroValue(node);
        for (const std::pair<std::string, JsonValue>& member : given.GetMembers())
        {
            if (member.first != "m_FileID" && member.first != "m_PathID")
            {
                error = "field " + Where(node) + ": a reference has only \"m_FileID\" and \"m_PathID\"";
                return false;
            }
            out.Set(member.first, member.second);
        }
        return true;
    }
    // Scalars, strings and null references are checked when encoded.
    out = given;
    return true;
}
} // namespace

bool DecodeFieldValues(const TypeTree& root, const std::vector<std::uint8_t>& bytes, ReferenceForms& references,
                       JsonValue& out, std::string& error)
{
    Decoder decoder(bytes, references, error);
    if (!decoder.Node(root, out))
        return false;
    // Leftover bytes mean that the tree and the body do not belong together, even though each
    // field could be read. out is already filled at this point, so the return value decides
    // whether it may be used.
    if (decoder.Position() != bytes.size())
    {
        error = "the type tree describes " + std::to_string(decoder.Position()) + " of " +
                std::to_string(bytes.size()) + " bytes";
        return false;
    }
    return true;
}

bool EncodeFieldValues(const TypeTree& root, const JsonValue& value, ReferenceForms& references,
                       std::vector<std::uint8_t>& out, std::string& error)
{
    // Clearing also puts the start of the body at offset 0, from which the encoder counts its
    // padding. On failure out keeps the bytes written before the failing field.
    out.clear();
    Encoder encoder(out, references, error);
    return encoder.Node(root, value);
}

// Expects defaults that are complete for the same root, such as DecodeFieldValues produces: a
// field missing from both defaults and given stays missing, and encoding then fails on it.
bool OverlayFieldValues(const TypeTree& root, const JsonValue& defaults, const JsonValue& given, JsonValue& out,
                        std::string& error)
{
    return Overlay(root, defaults, given, out, error);
}
