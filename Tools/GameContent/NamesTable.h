#pragma once
// The game's names table read for the data build: the other content sources name its members
// ("Materials.MatchBackSprites") instead of repeating their texts.

#include <map>
#include <string>

class NamesTable
{
public:
    struct Member
    {
        std::string text;  // the text, or the integer written in decimal
        bool isInteger = false;
        int line = 0;
    };

    // Reads the table (checked as the C# class generator checks it). False with a message naming
    // sourceName (and the line) in error.
    bool Load(const std::string& sourceName, const std::string& jsonText, std::string& error);

    // Null when the family or its member is missing.
    const Member* Find(const std::string& family, const std::string& member) const;
    // The family that defines member, or the empty string (the first in name order when several do).
    std::string FamilyOf(const std::string& member) const;
    const std::map<std::string, Member>& GetFamily(const std::string& family) const;
    const std::string& GetSourceName() const { return m_SourceName; }

private:
    std::string m_SourceName;
    std::map<std::string, std::map<std::string, Member>> m_Families;
};

// Lower-case words, digits, '-', '_' and '/' between them: the form of a resource path.
bool IsResourcePath(const std::string& text);

// Resolves a reference "Family.Member" or a member of expectedFamily, for a source file's field.
// A member of another family, a name that is not defined, or a value that is not a resource path
// (lower-case words, digits, '-', '_' and '/' between them) when requirePath is set, give an error
// naming where (the source file and line) and the name.
bool ResolveName(const NamesTable& names, const std::string& expectedFamily, const std::string& member,
                 bool requirePath, const std::string& where, std::string& text, std::string& error);
