#pragma once
// Shader tag names and values as integer IDs: texts that differ only in ASCII case are one tag; IDs
// are dense from 0 in order of registration and start again at 0 after ClearShaderTags.

#include <map>
#include <string>

// A subshader's or pass's tags: tag ID to value ID.
typedef std::map<int, int> ShaderTagMap;

int GetShaderTagID(const std::string& text);
// The first registered text of the ID, or "<unknown tag>".
const std::string& GetShaderTagName(int id);
void ClearShaderTags();
