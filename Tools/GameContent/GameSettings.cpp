/*
 * Translates the settings JSON into the field texts of the tag, physics and input managers and the
 * application names. The parts are read in a fixed order: tags, layers, ignored collisions, axes,
 * application, and last a search for unknown members. Layers must come before collisions, which
 * look their layers up in the map it fills. SettingsReader does the checks that need the names
 * table or key names and shares one error string with the translating function, so the first
 * failure stops the work with its message in place. The results are stored part by part, so after
 * a failure some of them may already be set.
 */
#include "Tools/GameContent/GameSettings.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/TagManager.h"
#include "Tools/GameContent/JsonText.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

namespace
{
// One input axis before it is written as JSON. With type 0, an empty negative key marks a button
// and a filled one a pair of opposite keys; AxisFields chooses its numbers by that.
struct AxisSpec
{
    std::string name, negative, positive;
    int type = 0;  // 0 keys or buttons, 2 a joystick axis
    int axis = 0, joystick = 0;
};

bool Fail(std::string& error, const std::string& source, int line, const std::string& what)
{
    error = source + " line " + std::to_string(line) + ": " + what;
    return false;
}

// Three cases share one layout. A button gets gravity and sensitivity 1000, so its value jumps at
// once; a key pair gets 3 for both and snap 1, so it ramps and turns about quickly; a joystick
// axis gets sensitivity 1, no gravity and the wider dead zone 0.19. The snap expression is a bool,
// which the stream prints as 0 or 1.
std::string AxisFields(const AxisSpec& a)
{
    const bool button = a.type == 0 && a.negative.empty();
    std::ostringstream out;
    out << "{\"m_Name\": " << JsonQuote(a.name) << ", \"descriptiveName\": \"\", \"descriptiveNegativeName\": \"\", "
        << "\"negativeButton\": " << JsonQuote(a.negative) << ", \"positiveButton\": " << JsonQuote(a.positive)
        << ", \"altNegativeButton\": \"\", \"altPositiveButton\": \"\", "
        << "\"gravity\": " << (a.type == 2 ? 0 : button ? 1000 : 3) << ", \"dead\": " << (a.type == 2 ? "0.19" : "0.001")
        << ", \"sensitivity\": " << (a.type == 2 ? 1 : button ? 1000 : 3) << ", \"snap\": " << (a.type == 0 && !button)
        << ", \"invert\": 0, \"type\": " << a.type << ", \"axis\": " << a.axis << ", \"joyNum\": " << a.joystick
        << "}";
    return out.str();
}

// Keeps references only, so the source name, the names table and the error string must outlive the
// reader. A method that gives false may have filled part of its output already.
class SettingsReader
{
public:
    SettingsReader(const std::string& source, const NamesTable& names, std::string& error)
        : m_Source(source), m_Names(names), m_Error(error)
    {
    }

    // Looks a member up in one family and gives its literal in text. The optional member receives
    // the name as spelled in the settings, for callers that need it besides the literal.
    bool Name(const JsonValue& value, const std::string& family, std::string& text, std::string* member = nullptr)
    {
        if (value.GetKind() != JsonValue::kString)
            return Fail(m_Error, m_Source, value.GetLine(), "expected the name of a " + family + " member");
        if (member)
            *member = value.GetString();
        const NamesTable::Member* found = m_Names.Find(family, value.GetString());
        if (found == nullptr)
        {
            std::string ignored;
            // The lookup has already failed here; ResolveName is called to word the message in
            // m_Error, and the text it resolves is dropped.
            ResolveName(m_Names, family, value.GetString(), false, m_Source + " line " + std::to_string(value.GetLine()),
                        ignored, m_Error);
            return false;
        }
        text = found->text;
        return true;
    }

    // Keys are written directly, not through the names table. StringToKey giving 0 means the input
    // manager has no such key. A missing member comes in as null and is reported at the line of
    // the entry that lacks it.
    bool Key(const JsonValue* value, int line, std::string& key)
    {
        if (value == nullptr || value->GetKind() != JsonValue::kString || StringToKey(value->GetString()) == 0)
            return Fail(m_Error, m_Source, value ? value->GetLine() : line,
                        "expected a key name of the input manager (\"a\", \"left ctrl\", \"[4]\", ...)");
        key = value->GetString();
        return true;
    }

    // The order left, right, down, up is fixed: SeatAxes picks the keys by index.
    bool KeyQuad(const JsonValue* value, int line, std::string keys[4])
    {
        if (value == nullptr || value->GetKind() != JsonValue::kArray || value->GetElements().size() != 4)
            return Fail(m_Error, m_Source, value ? value->GetLine() : line, "expected [left, right, down, up] keys");
        for (int i = 0; i < 4; ++i)
            if (!Key(&value->GetElements()[i], line, keys[i]))
                return false;
        return true;
    }

    // Fills two views of the same list: names, indexed by layer number, for the tag manager, and
    // layerByMember for the collision pairs. A member with the value 9 sets names[9] to its own
    // name, not to its literal.
    bool Layers(const JsonValue* list, std::map<std::string, int>& layerByMember, std::string (&names)[kLayerCount])
    {
        if (list == nullptr || list->GetKind() != JsonValue::kArray)
            return Fail(m_Error, m_Source, 1, "\"layers\" lists Layers members");
        for (const JsonValue& value : list->GetElements())
        {
            std::string text, member;
            if (!Name(value, "Layers", text, &member))
                return false;
            // Looked up again because Name gives the literal but not whether it is an integer. A
            // string literal becomes -1 and so fails the range check below, which also keeps the
            // index into names in bounds.
            const NamesTable::Member* found = m_Names.Find("Layers", member);
            const int layer = found->isInteger ? std::stoi(found->text) : -1;
            if (layer < kFirstUserLayer || layer >= kLayerCount)
                return Fail(m_Error, m_Source, value.GetLine(), "layer \"" + member + "\" is not a user layer (8 to 31)");
            if (!names[layer].empty())
                return Fail(m_Error, m_Source, value.GetLine(), "layer " + std::to_string(layer) + " is named twice");
            names[layer] = member;
            layerByMember[member] = layer;
        }
        return true;
    }

    // Appends five axes per seat, in the order of the list. Four entries, each with a different
    // seat from 0 to 3, leave no seat out, so no further check for a missing one is needed.
    bool SeatAxes(const JsonValue* list, std::vector<AxisSpec>& axes)
    {
        if (list == nullptr || list->GetKind() != JsonValue::kArray || list->GetElements().size() != 4)
            return Fail(m_Error, m_Source, list ? list->GetLine() : 1, "\"seatAxes\" gives the inputs of seats 0 to 3");
        std::string prefix, suffix[5];
        // Both loops below compute indexes into this order: attack first, then X before Y, move
        // before aim.
        const char* const kSuffixes[5] = {"AttackSuffix", "MoveXSuffix", "MoveYSuffix", "AimXSuffix", "AimYSuffix"};
        if (!Name(JsonValue::String("SeatPrefix"), "Axes", prefix))
            return false;
        for (int i = 0; i < 5; ++i)
            if (!Name(JsonValue::String(kSuffixes[i]), "Axes", suffix[i]))
                return false;
        bool seen[4] = {};
        for (const JsonValue& entry : list->GetElements())
        {
            const int line = entry.GetLine();
            std::int64_t seat = 0;
            // GetInteger must succeed before seen[seat] is read, since it bounds the index.
            if (entry.GetKind() != JsonValue::kObject || entry.Find("seat") == nullptr ||
                !entry.Find("seat")->GetInteger(seat, 0, 3) || seen[seat])
                return Fail(m_Error, m_Source, line, "each of seats 0 to 3 has one entry");
            seen[seat] = true;
            const std::string base = prefix + std::to_string(seat);
            AxisSpec attack;
            attack.name = base + suffix[0];
            if (!Key(entry.Find("attack"), line, attack.positive))
                return false;
            axes.push_back(attack);
            // A joystick replaces the move and aim keys, which are then not read; the attack input
            // stays a key.
            if (const JsonValue* joystick = entry.Find("joystick"))
            {
                std::int64_t number = 0;
                if (!joystick->GetInteger(number, 1, 4))
                    return Fail(m_Error, m_Source, line, "\"joystick\" is 1 to 4");
                // Lined up with suffix[1] to suffix[4]: for i = 2 the AimXSuffix axis reads
                // joystick axis 3. Axis 2 is left out.
                const int axisNumbers[4] = {0, 1, 3, 4};
                for (int i = 0; i < 4; ++i)
                {
                    AxisSpec a;
                    a.name = base + suffix[1 + i];
                    a.type = 2;
                    a.axis = axisNumbers[i];
                    a.joystick = int(number);
                    axes.push_back(a);
                }
                continue;
            }
            std::string move[4], aim[4];
            if (!KeyQuad(entry.Find("move"), line, move) || !KeyQuad(entry.Find("aim"), line, aim))
                return false;
            const std::string* pairs[2] = {move, aim};
            for (int p = 0; p < 2; ++p)
                for (int horizontal = 0; horizontal < 2; ++horizontal)
                {
                    AxisSpec a;
                    // Here horizontal 0 is the X axis and 1 the Y axis. For p = 1 and horizontal =
                    // 1 the suffix index is 1 + 2 + 1 = 4, AimYSuffix, with aim[2] (down) as
                    // negative and aim[3] (up) as positive.
                    a.name = base + suffix[1 + p * 2 + horizontal];
                    a.negative = pairs[p][horizontal == 0 ? 0 : 2];
                    a.positive = pairs[p][horizontal == 0 ? 1 : 3];
                    axes.push_back(a);
                }
        }
        return true;
    }

    // The list is optional, so null succeeds and adds nothing. An entry with "keys" is a key pair
    // and its "button" is not read; otherwise "button" is required and negative stays empty.
    bool OtherAxes(const JsonValue* list, std::vector<AxisSpec>& axes)
    {
        if (list == nullptr)
            return true;
        if (list->GetKind() != JsonValue::kArray)
            return Fail(m_Error, m_Source, list->GetLine(), "\"axes\" lists axes");
        for (const JsonValue& entry : list->GetElements())
        {
            const int line = entry.GetLine();
            AxisSpec a;
            if (entry.GetKind() != JsonValue::kObject || entry.Find("name") == nullptr)
                return Fail(m_Error, m_Source, line, "an axis has a \"name\"");
            if (!Name(*entry.Find("name"), "Axes", a.name))
                return false;
            if (const JsonValue* keys = entry.Find("keys"))
            {
                // The size is tested before the elements are indexed. A failed Key has written its
                // own, more exact message, which is kept; the general one is used only while
                // m_Error is still empty.
                if (keys->GetKind() != JsonValue::kArray || keys->GetElements().size() != 2 ||
                    !Key(&keys->GetElements()[0], line, a.negative) || !Key(&keys->GetElements()[1], line, a.positive))
                    return m_Error.empty() ? Fail(m_Error, m_Source, line, "\"keys\" is [negative, positive]") : false;
            }
            else if (!Key(entry.Find("button"), line, a.positive))
                return false;
            axes.push_back(a);
        }
        return true;
    }

private:
    const std::string& m_Source;
    const NamesTable& m_Names;
    std::string& m_Error;
};
} // namespace

bool TranslateGameSettings(const std::string& sourceName, const std::string& jsonText, const NamesTable& names,
                           GameSettingsFields& fields, std::string& error)
{
    JsonValue document;
    std::string parseError;
    if (!ParseJson(jsonText, document, parseError))
    {
        error = sourceName + " " + parseError;
        return false;
    }
    if (document.GetKind() != JsonValue::kObject)
        return Fail(error, sourceName, 1, "the settings are one object");
    SettingsReader reader(sourceName, names, error);

    std::ostringstream tags;
    tags << "{\"tags\": [";
    const JsonValue* tagList = document.Find("tags");
    if (tagList == nullptr || tagList->GetKind() != JsonValue::kArray)
        return Fail(error, sourceName, 1, "\"tags\" lists Tags members");
    // The engine's own tags (the player tag is one) exist in every project: only the others are listed.
    RegisterDefaultTagsAndLayers();
    for (const JsonValue& value : tagList->GetElements())
    {
        std::string text;
        if (!reader.Name(value, "Tags", text))
            return false;
        // 0xFFFFFFFF means the engine knows no such tag, which is why its defaults are registered
        // before this loop. Tags it knows are accepted but not stored.
        if (StringToTag(text) == 0xFFFFFFFFu)
        {
            tags << JsonQuote(text) << ", ";
            fields.userTags.push_back(text);
        }
    }
    // The closing empty element takes up the comma left by the loop: tags A and B give ["A", "B",
    // ""], and no user tags give [""].
    tags << "\"\"]";
    std::map<std::string, int> layerByMember;
    std::string layerNames[kLayerCount];
    if (!reader.Layers(document.Find("layers"), layerByMember, layerNames))
        return false;
    // Unnamed user layers are written too, with an empty name.
    for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer)
        tags << ", " << JsonQuote("User Layer " + std::to_string(layer)) << ": " << JsonQuote(layerNames[layer]);
    tags << "}";
    fields.tagManager = tags.str();

    // Bit b of row a says that layers a and b collide. All bits start set, so the settings list
    // only the exceptions.
    std::uint32_t matrix[kLayerCount];
    for (std::uint32_t& row : matrix)
        row = 0xffffffffu;
    if (const JsonValue* pairs = document.Find("ignoredCollisions"))
    {
        if (pairs->GetKind() != JsonValue::kArray)
            return Fail(error, sourceName, pairs->GetLine(), "\"ignoredCollisions\" lists pairs of layers");
        for (const JsonValue& pair : pairs->GetElements())
        {
            if (pair.GetKind() != JsonValue::kArray || pair.GetElements().size() != 2)
                return Fail(error, sourceName, pair.GetLine(), "a pair of layers is [A, B]");
            // Each side becomes a list, so one layer and "*" go through the same loops. "*" also
            // covers the layers below the user range, which a pair cannot name singly.
            std::vector<int> sides[2];
            for (int s = 0; s < 2; ++s)
            {
                const JsonValue& side = pair.GetElements()[s];
                if (side.GetKind() == JsonValue::kString && side.GetString() == "*")
                {
                    for (int layer = 0; layer < kLayerCount; ++layer)
                        sides[s].push_back(layer);
                    continue;
                }
                const auto found = side.GetKind() == JsonValue::kString ? layerByMember.find(side.GetString())
                                                                        : layerByMember.end();
                if (found == layerByMember.end())
                    return Fail(error, sourceName, side.GetLine(), "a pair names layers of the \"layers\" list or \"*\"");
                sides[s].push_back(found->second);
            }
            for (int a : sides[0])
                for (int b : sides[1])
                {
                    // Both rows are cleared to keep the matrix symmetric. For layers 8 and 9, row
                    // 8 becomes 0xfffffdff and row 9 0xfffffeff. The shift is unsigned because
                    // layer 31 reaches the top bit.
                    matrix[a] &= ~(1u << b);
                    matrix[b] &= ~(1u << a);
                }
        }
    }
    std::ostringstream physics;
    physics << "{\"m_LayerCollisionMatrix\": [";
    for (int layer = 0; layer < kLayerCount; ++layer)
        physics << (layer ? ", " : "") << matrix[layer];
    physics << "]}";
    fields.physicsManager = physics.str();

    std::vector<AxisSpec> axes;
    if (!reader.SeatAxes(document.Find("seatAxes"), axes) || !reader.OtherAxes(document.Find("axes"), axes))
        return false;
    std::ostringstream input;
    input << "{\"m_Axes\": [";
    for (size_t i = 0; i < axes.size(); ++i)
        input << (i ? ", " : "") << AxisFields(axes[i]);
    input << "]}";
    fields.inputManager = input.str();
    const JsonValue* application = document.Find("application");
    const JsonValue* company = application ? application->Find("company") : nullptr;
    const JsonValue* product = application ? application->Find("product") : nullptr;
    // The null tests come first, so application is not null when its members are counted. With
    // both names found, a count of 2 means there is no other member.
    if (company == nullptr || company->GetKind() != JsonValue::kString || product == nullptr ||
        product->GetKind() != JsonValue::kString || application->GetMembers().size() != 2)
        return Fail(error, sourceName, application ? application->GetLine() : 1,
                    "\"application\" gives the game's \"company\" and \"product\" names");
    fields.applicationNames = "\"companyName\": " + JsonQuote(company->GetString()) +
                              ", \"productName\": " + JsonQuote(product->GetString());
    // Catches misspelled optional members, such as "axes" or "ignoredCollisions", which would
    // otherwise count as absent and be passed over silently. A new settings member must be added
    // to this list as well.
    for (const auto& member : document.GetMembers())
        if (member.first != "tags" && member.first != "layers" && member.first != "ignoredCollisions" &&
            member.first != "seatAxes" && member.first != "axes" && member.first != "application")
            return Fail(error, sourceName, member.second.GetLine(), "unknown member \"" + member.first + "\"");
    return true;
}
