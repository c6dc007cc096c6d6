#pragma once
// The platform's per-application preferences store: integer and float values by key, read through
// their text ("7", "2.75"). The store lives in one file that is read on first use. Synchronising
// puts the values this store changed on top of the file as it is then: under an advisory lock on
// "<file>.lock" it reads the file again (when another store replaced it), applies its changes, and
// writes the whole store to a temporary file of its own beside it, flushed to disk and renamed over
// the file (where it leads, when the file is a symbolic link, which stays one). So two stores on one
// file (two players) never publish a torn file, and neither loses the other's changes. Lines that
// cannot be read are skipped, and a file with such lines is first kept beside the store under a new
// name (once, however many stores read it). A file that cannot be read at all, or that a later
// version wrote, is never written: the session's values stay in memory. A store without a file
// keeps its values in memory only.
// Safe to use from any thread.

#include "Platform/Foundation/StoreFile.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

class UserDefaults
{
public:
    // An empty path: a store in memory only, that reads and writes no file.
    explicit UserDefaults(const std::string& filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& GetFilePath() const { return m_FilePath; }

    // A value the key holds already (the same type and the same bits) changes nothing.
    void SetInteger(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    // The value's text: an integer in decimal, a float in the shortest decimal that reads back as
    // the same float. False when the key has no value.
    bool GetStringView(const std::string& key, std::string* text);
    bool HasValue(const std::string& key);
    // A value changed since the last write, or a damaged file was kept aside and its clean
    // replacement is not written yet; and the file may be written.
    bool HasUnsavedChanges();

    // Writes the file when a value changed since the last write, or to replace a file that was kept
    // aside; the store then holds what the file holds. False, with the reason, when the file could
    // not be written; the changes stay in memory and the next call tries again. A file that must be
    // left as it is (see TakeLoadError) is never written: false, with the reason, while this store
    // has changes.
    bool Synchronize(std::string* error);
    // While the store that earlier versions shared waits to be taken over (it could not be taken): a
    // zero this store gives a key it lacks is a placeholder, the value a read of the absent key gives
    // anyway, and is noted in listFile (one key a line, written with the store) beside the keys noted
    // at earlier starts. A key whose value then changes holds something of its own and is no longer
    // noted.
    void NotePlaceholders(const std::string& listFile);
    // Another store's file text (the store earlier versions shared) taken over beneath this store's
    // values: its keys that this store lacks, or holds as a placeholder that is still zero (noted in
    // listFile), read as its values at once. Nothing is written now: the next Synchronize writes them,
    // under the file's lock, beneath what the file then holds, and only then makes doneMark and removes
    // listFile. unreadLines: its lines that could not be read. False, with the reason, when there is
    // nothing it can take (a later version's text, or a file this store must leave as it is).
    bool AddBeneath(const std::string& otherFileText, const std::string& listFile, const std::string& doneMark,
                    int* unreadLines, std::string* error);
    // What went wrong reading the file (unreadable, or lines that were skipped), once; false when
    // nothing did.
    bool TakeLoadError(std::string* error);
    // The file is there but this session leaves it as it is (it cannot be read, or a later version
    // wrote it): what changes is kept in memory only.
    bool LeavesItsFileAlone();

private:
    struct Value
    {
        bool isFloat;
        int intValue;
        float floatValue;
        // The same type and the same bits.
        bool operator==(const Value& other) const;
        bool IsZero() const;
    };
    typedef std::map<std::string, Value> Values;
    // What reading a file's text gave besides its values.
    struct TextRead
    {
        int laterVersion;  // the later version that wrote it (then no value is read), or 0
        bool hasHeader;
        int badLines;
    };

    static std::string FileText(const Values& values);
    static TextRead ReadText(const std::string& contents, Values* values);

    void Store(const std::string& key, const Value& value);
    void LoadIfNeeded();
    // Reads the file into values; false when it must be left as it is.
    bool ReadFile(Values* values);
    // The file is never written in this session, for the reason given.
    void LeaveFileAlone(const std::string& why);
    // Keeps the damaged file that was read (the stamp) beside the store, unless it was replaced since.
    void KeepUnreadableFile(const std::string& problem, const FileStamp& read);
    // Puts m_Beneath's values into written where AddBeneath says they belong.
    void PutBeneath(Values* written) const;
    // After the write that took the other store over: its mark made, the placeholder list removed.
    bool FinishTakeOver(std::string* error);
    bool WriteChanges(std::string* error);

    std::mutex m_Mutex;
    std::string m_FilePath;
    Values m_Values;
    // Keys set since the last write.
    std::set<std::string> m_Changed;
    // The file that m_Values holds (read or written last).
    FileStamp m_FileRead;
    bool m_Loaded;
    // A damaged file was kept aside: the next write replaces it even without a change.
    bool m_RewriteNeeded;
    bool m_ReadOnly;
    // Why the file is left as it is.
    std::string m_ReadOnlyReason;
    std::string m_LoadError;

    // Placeholders (NotePlaceholders), noted or read from m_PlaceholderList.
    std::string m_PlaceholderList;
    std::set<std::string> m_Placeholders;
    bool m_NotingPlaceholders;
    bool m_PlaceholdersChanged;
    // What AddBeneath took, until a write puts it in the file.
    Values m_Beneath;
    bool m_BeneathPending;
    std::string m_TakenOverMark;
};

// The shortest decimal text that reads back (strtof) as exactly this float.
std::string FloatToRoundTripText(float value);

// The file of an application's store in a user data folder: "preferences" in its own folder there
// (ApplicationFolderIn).
std::string ApplicationPreferencesFile(const std::string& userDataFolder, const std::string& company,
                                       const std::string& product);

// This application's store: in memory only until it is opened (or a folder is set).
UserDefaults& GetStandardUserDefaults();
// Start-up, once the application's names are known: the store becomes its file in the user's data
// folder (ApplicationPreferencesFile), read afresh. The one store that earlier versions shared
// ("preferences" in the user's data folder) is taken over beneath the application's own values
// (AddBeneath: read at once, written by the first write), until a mark in the application's folder
// says that was done; the shared file is left for the other applications. False, with the reason,
// when the shared store could not be read or taken (the store opens all the same, notes its
// placeholders, and the next start tries again). notice: what was taken over with a loss (lines of
// the shared store that could not be read), or empty. A folder set for the store is kept.
bool OpenStandardUserDefaults(const std::string& company, const std::string& product, std::string* error,
                              std::string* notice = nullptr);
// Tests: keep the store in this folder from now on, whatever the application; values are read
// afresh from its file, and references to the previous store become invalid. An empty folder goes
// back to a store in memory only until one is opened.
void SetStandardUserDefaultsFolder(const std::string& folder);
