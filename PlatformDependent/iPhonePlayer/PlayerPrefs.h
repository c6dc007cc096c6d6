#pragma once
// PlayerPrefs: the player's small persistent values (script preferences, the last screen size, the
// quality level) in the platform's preferences store, one per application (OpenStore). Reads parse
// the stored value's text, so an integer read of a float gives the integer part of its text and a
// float read of an integer gives that integer. Setting values does not write them; Sync does, and so
// does SyncChangesWhenDue, which the player calls every frame.

#include <string>

class PlayerPrefs
{
public:
    // Start-up, once the player settings are known: the store of the application with these names
    // from now on (see OpenStandardUserDefaults); before it, values live in memory only. A store of
    // earlier versions that could not be taken over, or lines of it that could not be read, are
    // logged as errors; the next start tries a store that could not be taken over again.
    static void OpenStore(const std::string& companyName, const std::string& productName);

    // The stored value's text parsed as an integer, or the default when the key has no value.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // Always true.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    // Writes the store to disk; a failed write is logged as an error naming the file.
    static void Sync();
    // False when the last Sync wrote the store (or had nothing to write); else true, with one line
    // naming the file and why it could not be written.
    static bool LastSyncFailed(std::string* problem);
    // Writes the store when a value changed and the last write it made is a second old or more (now:
    // seconds on the engine's clock). Called at the end of every frame, it never writes more than
    // once a second, writes a change at once after a quiet second, and otherwise at the end of the
    // first frame a second after the last write: a change is on disk at most a second plus a frame
    // plus the write's own time after it was made. A failed write is logged once, until a write
    // succeeds again.
    static void SyncChangesWhenDue(double now);
    // Start-up and tests: no scheduled write has been made yet.
    static void ResetWriteSchedule();
};
