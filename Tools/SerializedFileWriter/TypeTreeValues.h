#pragma once
// Object fields as readable values, guided by the class's type tree: decoding a binary image
// into a value tree, laying given values over defaults, and encoding values back into the binary
// field encoding. References travel in the image as (instance ID, 0) and in values as
// {"m_FileID": f, "m_PathID": p}; a ReferenceForms object converts between the two.

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/SerializedFileWriter/JsonValue.h"

class TypeTree;

class ReferenceForms
{
public:
    virtual ~ReferenceForms() {}
    // False (with error) when the reference cannot be stored.
    virtual bool ToInstanceID(int fileID, int pathID, int& instanceID, std::string& error) = 0;
    // Unknown IDs give (0, 0).
    virtual void ToFileForm(int instanceID, int& fileID, int& pathID) = 0;
};

bool DecodeFieldValues(const TypeTree& root, const std::vector<std::uint8_t>& bytes, ReferenceForms& references,
                       JsonValue& out, std::string& error);
bool EncodeFieldValues(const TypeTree& root, const JsonValue& value, ReferenceForms& references,
                       std::vector<std::uint8_t>& out, std::string& error);
// Each given member replaces the default of the field with that name; arrays replace the whole
// array, their elements laid over zero values. Names the tree does not have are errors.
bool OverlayFieldValues(const TypeTree& root, const JsonValue& defaults, const JsonValue& given, JsonValue& out,
                        std::string& error);
