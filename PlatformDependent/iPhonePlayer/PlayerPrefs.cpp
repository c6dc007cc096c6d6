/*
 * Reads and changes small named values in the standard user defaults store and decides when that
 * store goes to disk. Values are fetched as text and parsed here, whichever setter stored them. A
 * setter only changes the store; writing happens at once in Sync, or in SyncChangesWhenDue, which
 * spaces its attempts with the static schedule below. The two keep failures apart: Sync holds its
 * reason for LastSyncFailed, while the scheduled write only logs the first of a run of failures.
 * OpenStore resets both states.
 */
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Shell/UserNotice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace
{
const double kSecondsBetweenScheduledWrites = 1.0;
// Needed beside the time: with s_LastScheduledWrite at 0.0, a first change at 0.4 seconds would
// otherwise look as if it came too soon after a write.
bool s_HasScheduledWrite = false;
double s_LastScheduledWrite = 0.0;
bool s_ScheduledFailureReported = false;
// Why the last Sync could not write the store; empty when it could.
std::string s_SyncFailure;

// The store, after reporting once what went wrong reading its file. A file left as it is for the
// session means that nothing played now is kept: that goes to the person playing too.
UserDefaults& GetStore()
{
    UserDefaults& store = GetStandardUserDefaults();
    std::string problem;
    if (store.TakeLoadError(&problem))
    {
        const std::string line = "Preferences file '" + store.GetFilePath() + "' " + problem + ".";
        ErrorString(line);
        if (store.LeavesItsFileAlone())
            TellPlayerUser(line);
    }
    return store;
}

// Leading blanks, an optional sign and the digits that follow; 0 without digits, clamped to the
// int range.
int IntegerPartOfText(const std::string& text)
{
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
    {
        value = value * 10 + (*p++ - '0');
        // Capping after each digit at 2147483648, one above INT_MAX, keeps a long run of digits
        // from overflowing and still lets -2147483648 come out exact. "99999999999" ends as
        // INT_MAX, and "12.75" stops at the point and gives 12.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float FloatOfText(const std::string& text)
{
    // strtof leaves end at the start of the text when it finds no number, which gives 0; text
    // after a number is ignored, so "1.5x" gives 1.5.
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    return end == text.c_str() ? 0.0f : value;
}
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    std::string text;
    if (!GetStore().GetStringView(key, &text))
        return defaultValue;
    return IntegerPartOfText(text);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    std::string text;
    if (!GetStore().GetStringView(key, &text))
        return defaultValue;
    return FloatOfText(text);
}

void PlayerPrefs::OpenStore(const std::string& companyName, const std::string& productName)
{
    // The schedule and the kept failure belong to the store used so far; clearing them lets the
    // first change in the new one be written without waiting.
    ResetWriteSchedule();
    s_SyncFailure.clear();
    std::string problem;
    std::string loss;
    if (!OpenStandardUserDefaults(companyName, productName, &problem, &loss))
        ErrorString("Preferences not taken over: " + problem + "; the next start tries again.");
    if (!loss.empty())
        ErrorString("Preferences taken over: " + loss + ".");
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    GetStore().SetInteger(key, value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    GetStore().SetFloat(key, value);
    return true;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return GetStore().HasValue(key);
}

void PlayerPrefs::Sync()
{
    UserDefaults& store = GetStore();
    std::string reason;
    s_SyncFailure.clear();
    if (store.Synchronize(&reason))
        return;
    ErrorString("Failed to write preferences file '" + store.GetFilePath() + "': " + reason);
    s_SyncFailure = "the preferences could not be saved to \"" + store.GetFilePath() + "\": " + reason + ".";
}

bool PlayerPrefs::LastSyncFailed(std::string* problem)
{
    if (s_SyncFailure.empty())
        return false;
    *problem = s_SyncFailure;
    return true;
}

void PlayerPrefs::ResetWriteSchedule()
{
    s_HasScheduledWrite = false;
    s_LastScheduledWrite = 0.0;
    s_ScheduledFailureReported = false;
}

void PlayerPrefs::SyncChangesWhenDue(double now)
{
    // Asks the store directly, so a frame without changes ends here and leaves any load error for
    // the next GetStore call to report.
    if (!GetStandardUserDefaults().HasUnsavedChanges())
        return;
    // A clock that went back (a restarted one) counts as a second gone by.
    const double sinceLastWrite = now - s_LastScheduledWrite;
    // After a write at 10.0, a call at 10.5 waits and one at 11.0 writes; a clock that fell back
    // to 3.0 gives -7.0 and writes too.
    if (s_HasScheduledWrite && sinceLastWrite >= 0.0 && sinceLastWrite < kSecondsBetweenScheduledWrites)
        return;
    // Recorded before the attempt, so a failing write also waits a second before the next try
    // instead of running every frame.
    s_HasScheduledWrite = true;
    s_LastScheduledWrite = now;
    UserDefaults& store = GetStore();
    std::string reason;
    if (store.Synchronize(&reason))
    {
        s_ScheduledFailureReported = false;
        return;
    }
    if (!s_ScheduledFailureReported)
        ErrorString("Failed to write preferences file '" + store.GetFilePath() + "': " + reason +
                    "; it is tried again every second.");
    s_ScheduledFailureReported = true;
}
