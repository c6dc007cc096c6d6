/*
 * Holds the build's level list and version, and looks levels up by index or name. Transfer moves
 * the stored fields; Awake then derives the file names and the version number from them, so it
 * must run after a load before those are used. The version string is packed into one integer, with
 * the major number in the highest bits and the build number in the lowest.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kDefaultVersion = "1.6.0";

std::uint32_t ReleaseLetterCode(char letter)
{
    // The codes rise in the order d, a, b, f, with r equal to f, so they decide the order when
    // major, minor and patch agree. An unknown letter gives 0, below all of them.
    switch (letter)
    {
    case 'a': case 'A': return 0x4;
    case 'b': case 'B': return 0x6;
    case 'd': case 'D': return 0x2;
    case 'f': case 'F': case 'r': case 'R': return 0x8;
    default: return 0;
    }
}

// A character taken as a digit; not validated.
std::uint32_t DigitValue(char c)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - static_cast<std::uint32_t>('0');
}

struct VersionParts
{
    std::uint32_t majorTens = 0;
    std::uint32_t majorUnits = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    char letter = 'r';
    std::uint32_t build = 0;

    std::uint32_t ToNumber() const
    {
        // Each decimal digit fills one hexadecimal digit, so the number stays readable:
        // "10.2.3f45" becomes 0x10238045, and "1.6.0", which keeps the default letter 'r', becomes
        // 0x01608000.
        return ((majorTens & 0xF) << 28) | ((majorUnits & 0xF) << 24) | ((minor % 10) << 20) |
               ((patch % 10) << 16) | (ReleaseLetterCode(letter) << 12) | (((build / 100) % 10) << 8) |
               (((build / 10) % 10) << 4) | (build % 10);
    }
};
}

std::uint32_t VersionStringToNumber(const std::string& version)
{
    if (version.empty())
        return 0;
    VersionParts parts;
    const size_t length = version.size();
    size_t i = 0;

    parts.majorUnits = DigitValue(version[i++]);
    if (i < length && version[i] >= '0' && version[i] <= '8')
    {
        // A second digit turns the first into the tens: "10" reads 1 as the units, then moves it
        // up and reads 0.
        parts.majorTens = parts.majorUnits;
        parts.majorUnits = DigitValue(version[i++]);
    }
    // After the major and the minor number a '.' must follow; anything else is the letter.
    std::uint32_t* const dottedParts[2] = {&parts.minor, &parts.patch};
    for (std::uint32_t* part : dottedParts)
    {
        if (i >= length)
            return parts.ToNumber();
        if (version[i] != '.')
        {
            parts.letter = version[i];
            return parts.ToNumber();
        }
        // The string may end right after a dot; the parts not reached keep their defaults.
        if (++i >= length)
            return parts.ToNumber();
        *part = DigitValue(version[i++]);
    }
    if (i >= length)
        return parts.ToNumber();
    parts.letter = version[i++];
    // Reads three digits at most, as many as ToNumber keeps.
    for (int digits = 0; digits < 3 && i < length; ++digits)
        parts.build = parts.build * 10 + DigitValue(version[i++]);
    return parts.ToNumber();
}

BuildSettings::BuildSettings(BaseAllocator* allocator)
    : GlobalGameManager(allocator)
    , m_HasShadows(true)
    , m_EnableDynamicBatching(true)
    , m_IsDebugBuild(true)
    , m_Version(kDefaultVersion)
    , m_VersionNumber(VersionStringToNumber(kDefaultVersion))
{
}

BuildSettings::~BuildSettings() {}

void BuildSettings::Awake(int awakeMode)
{
    m_LevelFileNames = m_Levels;
    if (m_LevelFileNames.empty())
    {
        // A build without a level list has exactly level 0, the main data file.
        m_LevelFileNames.push_back(kMainDataFileName);
        // Both lists get one entry, so that index 0 is valid in each.
        m_Levels.push_back(std::string());
    }
    else
    {
        m_LevelFileNames[0] = kMainDataFileName;
        // Entry 0 is the main data file, so the file numbers lag by one: three levels give the
        // main file, level0 and level1.
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = FormatString("level%d", static_cast<int>(i - 1));
    }
    // The number is not part of the transferred data, so it is computed again from the loaded
    // string.
    m_VersionNumber = VersionStringToNumber(m_Version);
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(m_Levels[index]));
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (int i = 0; i < GetLevelCount(); ++i)
    {
        // The first match wins when several levels share a name.
        if (CompareStringsIgnoringCase(GetLevelName(i).c_str(), name.c_str()) == 0)
            return i;
    }
    return -1;
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerFromTable(ManagerTable::kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    // The manager must already be in the table, since the pointer is dereferenced without a test.
    return *GetBuildSettingsPtr();
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Levels, "levels");
    transfer.Transfer(m_HasShadows, "hasShadows");
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
}

IMPLEMENT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)
