/*
 * Holds the names table as family, then member, then text, and resolves the references that other
 * content files make to it. Load must succeed before look-ups can find anything; ResolveName adds
 * the checks and the located messages to the plain look-up of Find.
 */
#include "Tools/GameContent/NamesTable.h"

#include "Tools/GameContent/GameNamesSource.h"
#include "Tools/SerializedFileWriter/JsonValue.h"

bool IsResourcePath(const std::string& text)
{
    if (text.empty() || text.front() == '/' || text.back() == '/' || text.find("//") != std::string::npos)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '/'))
            return false;
    return true;
}

bool NamesTable::Load(const std::string& sourceName, const std::string& jsonText, std::string& error)
{
    // The C# text is thrown away: the generator is run for its checks, and the loops below rely on
    // them when they take the table as families of members. The old table is replaced only after
    // both steps succeed.
    std::string csharp;
    if (!WriteGameNamesSource(sourceName, jsonText, csharp, error))
        return false;
    JsonValue table;
    if (!ParseJson(jsonText, table, error))
        return false;
    m_SourceName = sourceName;
    m_Families.clear();
    for (const auto& [family, members] : table.GetMembers())
        for (const auto& [name, value] : members.GetMembers())
        {
            Member& member = m_Families[family][name];
            member.isInteger = value.GetKind() == JsonValue::kNumber;
            member.text = member.isInteger ? value.GetNumberText() : value.GetString();
            member.line = value.GetLine();
        }
    return true;
}

const NamesTable::Member* NamesTable::Find(const std::string& family, const std::string& member) const
{
    const auto f = m_Families.find(family);
    if (f == m_Families.end())
        return nullptr;
    const auto m = f->second.find(member);
    return m == f->second.end() ? nullptr : &m->second;
}

std::string NamesTable::FamilyOf(const std::string& member) const
{
    for (const auto& [family, members] : m_Families)
        if (members.count(member))
            return family;
    return std::string();
}

const std::map<std::string, NamesTable::Member>& NamesTable::GetFamily(const std::string& family) const
{
    // A reference is returned, so the empty family has to outlive the call.
    static const std::map<std::string, Member> kNone;
    const auto f = m_Families.find(family);
    return f == m_Families.end() ? kNone : f->second;
}

bool ResolveName(const NamesTable& names, const std::string& expectedFamily, const std::string& member,
                 bool requirePath, const std::string& where, std::string& text, std::string& error)
{
    // An integer is refused even when requirePath is false, so integer members have to be read
    // through Find. On failure text is left alone, and a member found in another family is
    // reported with that family's name.
    const NamesTable::Member* found = names.Find(expectedFamily, member);
    if (found == nullptr)
    {
        const std::string other = names.FamilyOf(member);
        error = where + ": \"" + member + "\" " +
                (other.empty() ? "is not defined in " + names.GetSourceName()
                               : "is a member of " + other + ", not of " + expectedFamily);
        return false;
    }
    if (found->isInteger || (requirePath && !IsResourcePath(found->text)))
    {
        error = where + ": \"" + expectedFamily + "." + member + "\" (" + names.GetSourceName() + " line " +
                std::to_string(found->line) + ") is not a resource path";
        return false;
    }
    text = found->text;
    return true;
}
