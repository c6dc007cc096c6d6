#pragma once
// The reports of one shader parse: errors and warnings with their source line (-1 and 0 for
// reports without one), kept ordered by line, then message; an entry equal in line and message
// to one already present adds nothing.

#include <string>
#include <vector>

struct ShaderError
{
    std::string message;
    int line;
    bool warning;
};

class ShaderErrors
{
public:
    typedef ShaderError Error;

    void Add(const std::string& message, int line, bool warning);
    void AddError(const std::string& message, int line, bool warning) { Add(message, line, warning); }
    // True when an entry is not a warning.
    bool HasErrors() const;
    void Clear() { m_Errors.clear(); }
    bool IsEmpty() const { return m_Errors.empty(); }
    const std::vector<ShaderError>& GetErrors() const { return m_Errors; }

private:
    std::vector<ShaderError> m_Errors;
};
