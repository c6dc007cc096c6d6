#pragma once
// Test support: builds an object's serialized bytes field by field in the binary encoding
// (little-endian scalars, counted strings and arrays, 4-byte alignment), so that tests pin the
// layout a reader expects independently of the writer.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class SerializedBytes
{
public:
    SerializedBytes& Int(std::int32_t value) { return Raw(&value, 4); }
    SerializedBytes& Float(float value) { return Raw(&value, 4); }
    SerializedBytes& Bool(bool value)
    {
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    SerializedBytes& String(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        Raw(text.data(), text.size());
        return Align();
    }
    SerializedBytes& Strings(const std::vector<std::string>& texts)
    {
        Int(static_cast<std::int32_t>(texts.size()));
        for (const std::string& text : texts)
            String(text);
        return *this;
    }
    SerializedBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    SerializedBytes& Raw(const void* data, size_t size)
    {
        const std::uint8_t* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
        return *this;
    }
};
