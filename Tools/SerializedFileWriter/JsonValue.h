#pragma once
// A small JSON document model and parser for the readable sources the data build turns into
// serialized files. Numbers keep their text so integers of any width stay exact.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class JsonValue
{
public:
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };

    JsonValue() : m_Kind(kNull), m_Bool(false), m_Line(0) {}
    static JsonValue Bool(bool value);
    static JsonValue Number(const std::string& text);
    static JsonValue String(const std::string& value);
    static JsonValue Array();
    static JsonValue Object();

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == kNull; }

    bool GetBool() const { return m_Bool; }
    // The number's text as written ("12", "-3.5e2").
    const std::string& GetNumberText() const { return m_Text; }
    double GetDouble() const;
    // False when the number is not an integer in [minimum, maximum].
    bool GetInteger(std::int64_t& value, std::int64_t minimum, std::int64_t maximum) const;
    const std::string& GetString() const { return m_Text; }

    const std::vector<JsonValue>& GetElements() const { return m_Elements; }
    std::vector<JsonValue>& GetElements() { return m_Elements; }
    // Members in the order written.
    const std::vector<std::pair<std::string, JsonValue>>& GetMembers() const { return m_Members; }
    std::vector<std::pair<std::string, JsonValue>>& GetMembers() { return m_Members; }
    // Null when absent (the first member of that name).
    const JsonValue* Find(const std::string& name) const;
    void Append(const JsonValue& element) { m_Elements.push_back(element); }
    void Set(const std::string& name, const JsonValue& value);
    // The line of the source text where the value starts (1 for the first); 0 when built in code.
    int GetLine() const { return m_Line; }
    void SetLine(int line) { m_Line = line; }

private:
    Kind m_Kind;
    bool m_Bool;
    int m_Line;
    std::string m_Text;
    std::vector<JsonValue> m_Elements;
    std::vector<std::pair<std::string, JsonValue>> m_Members;
};

// Parses a whole document; false with "line N: what" in error.
bool ParseJson(const std::string& text, JsonValue& out, std::string& error);
