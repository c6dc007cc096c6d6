#pragma once
// Shader keywords: names mapped to bits 0..30 of one process-wide keyword set that lights,
// lightmaps, cameras and render loops switch, and that GPU program variants are chosen against.
// The registry starts with the 15 built-in keywords, which therefore always take bits 0..14.

#include <cstdint>

enum
{
    kMaxShaderKeywords = 31,
    kInvalidShaderKeyword = -1
};

// The keyword's bit; a new name takes the next bit. Once 31 keywords exist a new name is refused
// with an error and gets kInvalidShaderKeyword.
int GetOrCreateShaderKeyword(const char* name);
// Number of registered keywords (creating the registry with its built-ins).
int GetShaderKeywordCount();
// Frees the registry; the next lookup creates it again with the built-in keywords.
void CleanupShaderKeywords();

// The global keyword set. Enabling or disabling an index outside 0..31 does nothing.
std::uint32_t GetShaderKeywordSet();
void SetShaderKeywordSet(std::uint32_t keywords);
void EnableShaderKeyword(int keyword);
void DisableShaderKeyword(int keyword);
bool IsShaderKeywordEnabled(int keyword);
// One update: "SHADOWS_OFF" on; "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
// "SHADOWS_NATIVE" off; every other bit kept.
void SetShadowsOffKeywords();
