#pragma once
// PlayerPrefs: the player's small persistent values (script preferences, the last screen size, the
// quality level) in the platform's preferences store. Reads parse the stored value's text, so an
// integer read of a float gives the integer part of its text and a float read of an integer gives
// that integer. Setting values does not write them; Sync does, and so does SyncChangesWhenDue, which
// the player calls every frame.

#include <string>

class PlayerPrefs
{
public:
    // The stored value's text parsed as an integer, or the default when the key has no value.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // Always true.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    // Writes the store to disk; a failed write is logged as an error naming the file.
    static void Sync();
    // Writes the store when a value changed and the last write it made is a second old or more (now:
    // seconds on the engine's clock). Called every frame, it puts progress on disk within a second of
    // being made, at once after a quiet second, and never more than once a second. A failed write is
    // logged once, until a write succeeds again.
    static void SyncChangesWhenDue(double now);
};
