#pragma once
// The platform's per-application preferences store: integer and float values by key, read through
// their text ("7", "2.75"). The store lives in one file that is read on first use and written
// whole and atomically (a temporary file beside it, then a rename) when it is synchronised.
// Lines that cannot be read are skipped; a file with such lines, or one that cannot be read at all,
// is first kept beside the store under a new name, and a later version's file is never written.
// Safe to use from any thread.

#include <map>
#include <mutex>
#include <string>

class UserDefaults
{
public:
    explicit UserDefaults(const std::string& filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& GetFilePath() const { return m_FilePath; }

    void SetInteger(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    // The value's text: an integer in decimal, a float in the shortest decimal that reads back as
    // the same float. False when the key has no value.
    bool GetStringView(const std::string& key, std::string* text);
    bool HasValue(const std::string& key);
    // A value changed since the last write, and the file may be written.
    bool HasUnsavedChanges();

    // Writes the file when a value changed since the last write. False, with the reason, when the
    // file could not be written; the values stay in memory and the next call tries again. Does
    // nothing for a file that must be left as it is (see TakeLoadError).
    bool Synchronize(std::string* error);
    // What went wrong reading the file (unreadable, or lines that were skipped), once; false when
    // nothing did.
    bool TakeLoadError(std::string* error);

private:
    struct Value
    {
        bool isFloat;
        int intValue;
        float floatValue;
    };

    void LoadIfNeeded();
    void Load();
    void KeepUnreadableFile(const std::string& problem);

    std::mutex m_Mutex;
    std::string m_FilePath;
    std::map<std::string, Value> m_Values;
    bool m_Loaded;
    bool m_Dirty;
    bool m_ReadOnly;
    std::string m_LoadError;
};

// The shortest decimal text that reads back (strtof) as exactly this float.
std::string FloatToRoundTripText(float value);

// This application's store, in the file "preferences" of the user's data folder unless a folder
// was set.
UserDefaults& GetStandardUserDefaults();
// Start-up and tests: keep the store in this folder from now on; values are read afresh from its
// file, and references to the previous store become invalid. An empty folder goes back to the
// user's data folder.
void SetStandardUserDefaultsFolder(const std::string& folder);
