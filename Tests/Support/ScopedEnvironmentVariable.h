#pragma once
// Test support: an environment variable changed for as long as the object lives; afterwards it has
// its earlier value again, or is unset if it had none.

#include <cstdlib>
#include <string>

class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : m_Name(name)
    {
        const char* previous = std::getenv(name);
        m_HadValue = previous != nullptr;
        if (m_HadValue)
            m_Previous = previous;
        Set(value);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_Previous.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    void Set(const std::string& value) { setenv(m_Name.c_str(), value.c_str(), 1); }
    void Unset() { unsetenv(m_Name.c_str()); }

private:
    std::string m_Name;
    bool m_HadValue = false;
    std::string m_Previous;
};
