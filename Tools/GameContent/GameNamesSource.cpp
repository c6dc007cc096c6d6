/*
 * Turns a two-level JSON table into the text of a C# class, with one nested static class per
 * family and one constant per member. The table is parsed whole, then walked once, and each entry
 * is checked just before its own line is written. The text grows in a local stream, so an error at
 * any entry ends the walk and drops what was written so far.
 */
#include "GameNamesSource.h"

#include "Tools/GameContent/CSharpText.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

namespace
{
// The empty name is refused before name[0] is read. The casts matter because the ctype functions
// are undefined for negative char values, which bytes outside ASCII can have.
bool IsIdentifier(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

bool Fail(std::string& error, const std::string& sourceName, const std::string& what, int line = 0)
{
    error = sourceName + (line > 0 ? " line " + std::to_string(line) : std::string()) + ": " + what;
    return false;
}
} // namespace

bool WriteGameNamesSource(const std::string& sourceName, const std::string& jsonText, std::string& csharp,
                          std::string& error)
{
    JsonValue table;
    std::string parseError;
    if (!ParseJson(jsonText, table, parseError))
        return Fail(error, sourceName, parseError);
    if (table.GetKind() != JsonValue::kObject)
        return Fail(error, sourceName, "the names table must be one object of families");

    std::ostringstream out;
    out << "// Generated from " << CSharpCommentText(sourceName) << " by the data build: edit the table, not this file.\n"
        << "public static class GameNames\n{\n";
    std::set<std::string> families;
    for (const auto& [family, members] : table.GetMembers())
    {
        if (!IsIdentifier(family))
            return Fail(error, sourceName, "family \"" + family + "\" is not a valid identifier", members.GetLine());
        if (!families.insert(family).second)
            return Fail(error, sourceName, "family \"" + family + "\" is defined twice", members.GetLine());
        if (members.GetKind() != JsonValue::kObject)
            return Fail(error, sourceName, "family \"" + family + "\" must be an object of named literals",
                        members.GetLine());

        out << "    public static class " << family << "\n    {\n";
        // Both lookups start empty for each family, so two families may share member names and
        // texts.
        std::set<std::string> names;
        std::map<std::string, std::string> ownerOfText;
        for (const auto& [name, value] : members.GetMembers())
        {
            const std::string where = family + "." + name;
            // C# does not let a member carry the name of the class that encloses it, hence the
            // comparison with family.
            if (!IsIdentifier(name) || name == family)
                return Fail(error, sourceName, "\"" + where + "\" is not a valid member name", value.GetLine());
            if (!names.insert(name).second)
                return Fail(error, sourceName, "\"" + where + "\" is defined twice", value.GetLine());
            if (value.GetKind() == JsonValue::kString)
            {
                // Two members of one family with one text would make two uses indistinguishable.
                const auto [owner, fresh] = ownerOfText.emplace(value.GetString(), name);
                // emplace leaves an existing entry alone, so owner points at the member that first
                // used the text and the message can name it.
                if (!fresh)
                    return Fail(error, sourceName,
                                "\"" + where + "\" repeats the text of \"" + family + "." + owner->second + "\"",
                                value.GetLine());
                out << "        public const string " << name << " = " << CSharpQuote(value.GetString()) << ";\n";
            }
            else if (value.GetKind() == JsonValue::kNumber)
            {
                std::int64_t number = 0;
                if (!value.GetInteger(number, INT32_MIN, INT32_MAX))
                    return Fail(error, sourceName, "\"" + where + "\" must be a 32-bit integer", value.GetLine());
                out << "        public const int " << name << " = " << number << ";\n";
            }
            else
                return Fail(error, sourceName, "\"" + where + "\" must be a string or an integer", value.GetLine());
        }
        out << "    }\n";
    }
    out << "}\n";
    csharp = out.str();
    return true;
}
