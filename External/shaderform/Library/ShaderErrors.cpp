/*
 * Keeps the reports sorted on insertion by binary search.
 */
#include "External/shaderform/Library/ShaderErrors.h"

#include <algorithm>

void ShaderErrors::Add(const std::string& message, int line, bool warning)
{
    auto less = [](const ShaderError& a, const ShaderError& b) {
        return a.line != b.line ? a.line < b.line : a.message < b.message;
    };
    const ShaderError entry{message, line, warning};
    std::vector<ShaderError>::iterator position = std::lower_bound(m_Errors.begin(), m_Errors.end(), entry, less);
    // Neither entry being less than the other means equal line and message. The warning flag is
    // not compared, so the entry added first keeps its own flag.
    if (position != m_Errors.end() && !less(entry, *position))
        return;
    m_Errors.insert(position, entry);
}

bool ShaderErrors::HasErrors() const
{
    return std::any_of(m_Errors.begin(), m_Errors.end(), [](const ShaderError& e) { return !e.warning; });
}
