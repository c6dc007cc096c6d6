/*
 * Interns tag texts in one process-wide map ordered without regard to ASCII case, so a lookup by
 * text is a tree search while a lookup by ID walks the entries.
 */
#include "External/shaderform/Library/ShaderTags.h"

#include <map>

#include "External/CoreTypes/AsciiCase.h"
#include "External/shaderform/Library/ShaderFormHost.h"

namespace
{
struct IgnoreCaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return CompareStringsIgnoringCase(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, int, IgnoreCaseLess>& GetTags()
{
    static std::map<std::string, int, IgnoreCaseLess> tags;
    return tags;
}
}  // namespace

int GetShaderTagID(const std::string& text)
{
    std::map<std::string, int, IgnoreCaseLess>& tags = GetTags();
    // The size is read before the insertion, giving a new text the next ID.
    return tags.emplace(text, int(tags.size())).first->second;
}

const std::string& GetShaderTagName(int id)
{
    static const std::string kUnknown = "<unknown tag>";
    for (const auto& entry : GetTags())
        if (entry.second == id)
            return entry.first;
    return kUnknown;
}

void ClearShaderTags()
{
    GetTags().clear();
}
