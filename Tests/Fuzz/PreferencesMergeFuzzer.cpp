// An application's preferences store as players open, share and merge it. The input names the
// application (its company and product come from a data file), may place the store that earlier
// versions shared, and then lets two stores on the application's file (two players) take steps:
// set values, write, have the file replaced by other bytes, start again (which takes the shared
// store over), change the shared store. What must hold:
// - the names give two folders of their own: one name each, never one of the data folder's own
//   entries, and different names give different folders;
// - a start writes nothing; it takes the shared store over beneath the application's values (a
//   zero noted as a placeholder gives way), which then read at once, or says it could not; once
//   taken over, never again;
// - the first write after a take-over puts the shared store's values beneath the file as it is then
//   (a noted zero the player did not change gives way), then makes the mark and drops the notes;
// - a write that succeeds leaves a file a fresh store reads without a complaint, holding what a
//   fresh store read just before it with the writer's changes on top; a write with nothing to write
//   leaves a clean file's bytes alone; no temporary file stays;
// - a store's unwritten changes read back from it.
// Input: company "\x" product "\x" shared store "\x" steps. The shared store's first byte says what
// stands in its place: 'f' the file of the bytes that follow, 'd' a folder (those bytes are the
// file a later step may put there instead), anything else nothing.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Fuzz/FuzzScratchFiles.h"
#include "Tests/Fuzz/FuzzSeeds.h"

namespace
{
const char kFieldSeparator[] = "\\x";
const size_t kMaxSteps = 64;
const char kTakenOverMark[] = "shared-preferences-taken-over";
const char kPlaceholderList[] = "shared-preferences-placeholders";
// The keys the players set; files from the input may hold any others.
const char* const kKeys[] = {"Score", "Foundry", "odd%\nkey", ""};
// What the data folder holds of its own, which no application's folder may take.
const char* const kDataFolderEntries[] = {"preferences", "launch-services.log", "Documents"};

#define CHECK(condition)          \
    do                            \
    {                             \
        if (!(condition))         \
            __builtin_trap();     \
    } while (false)

std::string gRoot;

void RemoveRoot()
{
    DeleteFileOrDirectory(gRoot);
}

// A folder of this process's own, removed at exit, holding the data home and scratch files.
const std::string& Root()
{
    if (gRoot.empty())
    {
        gRoot = MakeFuzzScratchFolder("vemta-preferences-merge-fuzz");
        std::atexit(RemoveRoot);
    }
    return gRoot;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A key as the store writes it: %XX for the bytes that would break a line.
bool DecodeKey(const std::string& text, std::string* key)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            *key += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        *key += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return true;
}

// The keys of the placeholder notes: one key a line.
std::set<std::string> NotedKeys(const std::string& text)
{
    std::set<std::string> keys;
    size_t position = 0;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string::npos)
            end = text.size();
        std::string key;
        if (DecodeKey(text.substr(position, end - position), &key))
            keys.insert(key);
        position = end + 1;
    }
    return keys;
}

// Every key the store's reader could take from a file's text, and some it would not: from each line
// shaped "<i|f> <value> <key>", with and without a CR at its end, the key %XX-decoded.
void AddCandidateKeys(const std::string& text, std::set<std::string>* keys)
{
    size_t position = 0;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(position, end - position);
        position = end + 1;
        for (int withoutCr = 0; withoutCr < 2; ++withoutCr)
        {
            if (withoutCr == 1 && !line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t valueEnd = line.find(' ', 2);
            if (line.size() < 4 || (line[0] != 'i' && line[0] != 'f') || line[1] != ' ' || valueEnd == std::string::npos)
                continue;
            std::string key;
            if (DecodeKey(line.substr(valueEnd + 1), &key))
                keys->insert(key);
        }
    }
}

std::string View(UserDefaults& store, const std::string& key)
{
    std::string text;
    return store.GetStringView(key, &text) ? text : "<none>";
}

// A value a player sets. Integers and floats never share a text here (every float has a fraction),
// so a store's text says which one it holds, except for a file's float with an integer's value.
struct PlayerValue
{
    bool isFloat;
    int intValue;
    float floatValue;

    std::string Text() const { return isFloat ? FloatToRoundTripText(floatValue) : std::to_string(intValue); }
    void SetIn(UserDefaults& store, const std::string& key) const
    {
        if (isFloat)
            store.SetFloat(key, floatValue);
        else
            store.SetInteger(key, intValue);
    }
};

// A store read from a copy of these bytes, so that what reading does (keeping a damaged file aside)
// happens to the copy.
class ScratchStore
{
public:
    ScratchStore(const std::string& name, bool exists, const std::string& bytes)
        : m_Folder(Root() + "/scratch-" + name)
    {
        DeleteFileOrDirectory(m_Folder);
        CHECK(CreateFolderAndParents(m_Folder));
        if (exists)
            CHECK(WriteFuzzFile(m_Folder + "/preferences", bytes));
        m_Store.reset(new UserDefaults(m_Folder + "/preferences"));
        m_Store->TakeLoadError(&m_Problem);
    }
    UserDefaults& Store() { return *m_Store; }
    const std::string& Problem() const { return m_Problem; }
    bool WasKeptAside() const { return m_Problem.find("kept as") != std::string::npos; }
    bool IsLaterVersion() const { return m_Problem.find("later version") != std::string::npos; }

private:
    std::string m_Folder;
    std::unique_ptr<UserDefaults> m_Store;
    std::string m_Problem;
};

// One player's store and what it set since its last write.
struct Player
{
    std::unique_ptr<UserDefaults> store;
    std::map<std::string, PlayerValue> changes;
    // Integers set to the text of the value the store held: a change when that was a float.
    std::map<std::string, PlayerValue> unsure;
};

class Run
{
public:
    Run(const std::string& company, const std::string& product, const std::string& shared)
        : m_Home(Root() + "/home")
        , m_Company(company)
        , m_Product(product)
    {
        DeleteFileOrDirectory(m_Home);
        CHECK(CreateFolderAndParents(m_Home));
        setenv("XDG_DATA_HOME", m_Home.c_str(), 1);
        m_DataFolder = UserDataFolderIn(m_Home);
        m_SharedFile = m_DataFolder + "/preferences";
        m_ApplicationFolder = ApplicationFolderIn(m_DataFolder, company, product);
        m_File = m_ApplicationFolder + "/preferences";
        CHECK(CreateFolderAndParents(m_DataFolder));
        if (!shared.empty() && shared[0] == 'f')
            CHECK(WriteFuzzFile(m_SharedFile, shared.substr(1)));
        else if (!shared.empty() && shared[0] == 'd')
            CHECK(mkdir(m_SharedFile.c_str(), 0755) == 0);
        m_SharedBytes = shared.empty() ? std::string() : shared.substr(1);
    }
    ~Run()
    {
        m_Players[0].store.reset();
        m_Players[1].store.reset();
        SetStandardUserDefaultsFolder("");
    }

    void CheckFolderNames() const
    {
        for (const std::string* name : {&m_Company, &m_Product})
        {
            const std::string folder = SafeFolderName(*name);
            CHECK(!folder.empty() && folder.size() <= kMaxFolderNameBytes);
            CHECK(folder.find('/') == std::string::npos && folder[0] != '.');
            for (const char* entry : kDataFolderEntries)
            {
                const std::string own(entry);
                CHECK(folder != own && folder.compare(0, own.size() + 1, own + ".") != 0);
            }
        }
        CHECK(m_Company == m_Product || SafeFolderName(m_Company) != SafeFolderName(m_Product));
        CHECK(m_ApplicationFolder == m_DataFolder + "/" + SafeFolderName(m_Company) + "/" + SafeFolderName(m_Product));
    }

    // A new start of the player: the standard store opens (taking the shared store over), and a
    // second player's store opens on the same file.
    void Start()
    {
        m_Players[0].store.reset();
        m_Players[1].store.reset();
        m_TakeOverPending = false;
        const bool markBefore = Exists(Mark());
        std::string notes;
        ReadFuzzFile(PlaceholderList(), &notes);
        std::string before;
        const bool existedBefore = ReadFuzzFile(m_File, &before);
        std::string sharedBefore;
        const bool sharedIsFile = ReadFuzzFile(m_SharedFile, &sharedBefore);
        const bool sharedIsThere = Exists(m_SharedFile);

        SetStandardUserDefaultsFolder("");
        std::string error;
        const bool tookOver = OpenStandardUserDefaults(m_Company, m_Product, &error);
        CHECK(GetStandardUserDefaults().GetFilePath() == m_File);
        std::string after;
        const bool existsAfter = ReadFuzzFile(m_File, &after);
        std::string sharedAfter;
        CHECK(ReadFuzzFile(m_SharedFile, &sharedAfter) == sharedIsFile && sharedAfter == sharedBefore);

        ScratchStore shared("shared", sharedIsFile, sharedBefore);
        ScratchStore previous("previous", existedBefore, before);
        const bool expectTakeOver = !markBefore && sharedIsFile && !shared.IsLaterVersion() && !previous.IsLaterVersion();
        // Nothing is written at a start.
        CHECK(Exists(Mark()) == markBefore);
        CHECK(existsAfter == existedBefore && after == before);
        if (markBefore || !sharedIsThere || !expectTakeOver)
        {
            // Nothing to take, or a failure that is said and leaves everything for the next start.
            CHECK(tookOver == (markBefore || !sharedIsThere));
            CHECK(tookOver || !error.empty());
        }
        else
        {
            CHECK(tookOver);
            m_TakeOverPending = true;
            m_TakeOverShared = sharedBefore;
            m_TakeOverNotes = NotedKeys(notes);
            std::set<std::string> keys(std::begin(kKeys), std::end(kKeys));
            AddCandidateKeys(sharedBefore, &keys);
            AddCandidateKeys(before, &keys);
            for (const std::string& key : keys)
                CHECK(View(GetStandardUserDefaults(), key) == TakenOver(key, View(previous.Store(), key), shared));
        }
        CheckNoTemporaryFiles();

        m_Players[1].store.reset(new UserDefaults(m_File));
        for (Player& player : m_Players)
        {
            player.changes.clear();
            player.unsure.clear();
        }
    }

    void Set(int index, const std::string& key, const PlayerValue& value)
    {
        Player& player = m_Players[index];
        UserDefaults& store = Store(index);
        const std::string held = View(store, key);
        value.SetIn(store, key);
        if (held != value.Text())
            player.changes[key] = value;
        else if (!value.isFloat && player.changes.count(key) == 0)
            player.unsure[key] = value;
    }

    void Synchronize(int index)
    {
        Player& player = m_Players[index];
        std::string before;
        const bool existedBefore = ReadFuzzFile(m_File, &before);
        ScratchStore expected("expected", existedBefore, before);
        for (const auto& change : player.changes)
            change.second.SetIn(expected.Store(), change.first);

        const bool takingOver = index == 0 && m_TakeOverPending;
        std::string error;
        const bool written = Store(index).Synchronize(&error);
        std::string after;
        const bool existsAfter = ReadFuzzFile(m_File, &after);
        CheckNoTemporaryFiles();
        if (!written)
        {
            CHECK(!error.empty());
            return;
        }
        if (player.changes.empty() && player.unsure.empty() && !expected.WasKeptAside() && !takingOver)
            CHECK(existsAfter == existedBefore && after == before);
        if (takingOver)
        {
            CHECK(Exists(Mark()) && !Exists(PlaceholderList()));
            m_TakeOverPending = false;
        }
        if (!player.changes.empty() || after != before || takingOver)
        {
            ScratchStore stored("stored", existsAfter, after);
            CHECK(stored.Problem().empty());
            ScratchStore shared("shared", true, m_TakeOverShared);
            std::set<std::string> keys(std::begin(kKeys), std::end(kKeys));
            AddCandidateKeys(before, &keys);
            AddCandidateKeys(after, &keys);
            if (takingOver)
                AddCandidateKeys(m_TakeOverShared, &keys);
            for (const std::string& key : keys)
            {
                const std::string text = View(stored.Store(), key);
                const std::string held = View(expected.Store(), key);
                const bool changed = player.changes.count(key) != 0;
                const auto unsure = player.unsure.find(key);
                CHECK(text == (takingOver && !changed ? TakenOver(key, held, shared) : held) ||
                      (unsure != player.unsure.end() && text == unsure->second.Text()));
            }
        }
        player.changes.clear();
        player.unsure.clear();
    }

    // Another program's write: the file replaced by a new one with these bytes.
    void ReplaceFile(const std::string& bytes)
    {
        if (!CreateFolderAndParents(m_ApplicationFolder))
            return;
        const std::string incoming = m_ApplicationFolder + "/incoming";
        CHECK(WriteFuzzFile(incoming, bytes) && rename(incoming.c_str(), m_File.c_str()) == 0);
    }

    // What stands in the shared store's place: 0 the file, 1 a folder, 2 nothing, 3 the file with
    // these bytes.
    void ChangeSharedStore(int change, const std::string& bytes)
    {
        DeleteFileOrDirectory(m_SharedFile);
        if (change == 3)
            m_SharedBytes = bytes;
        if (change == 0 || change == 3)
            CHECK(WriteFuzzFile(m_SharedFile, m_SharedBytes));
        else if (change == 1)
            CHECK(mkdir(m_SharedFile.c_str(), 0755) == 0);
    }

    void CheckUnwrittenChanges()
    {
        for (int index = 0; index < 2; ++index)
        {
            for (const auto& change : m_Players[index].changes)
                CHECK(View(Store(index), change.first) == change.second.Text());
        }
    }

private:
    UserDefaults& Store(int index)
    {
        return index == 0 ? GetStandardUserDefaults() : *m_Players[1].store;
    }
    std::string Mark() const { return m_ApplicationFolder + "/" + kTakenOverMark; }
    std::string PlaceholderList() const { return m_ApplicationFolder + "/" + kPlaceholderList; }

    // A key's text once the shared store is taken over beneath the text it held: a noted zero gives
    // way, as an absent key does.
    std::string TakenOver(const std::string& key, const std::string& held, ScratchStore& shared) const
    {
        const bool placeholder = m_TakeOverNotes.count(key) != 0 && (held == "0" || held == "-0");
        const std::string old = View(shared.Store(), key);
        return (held == "<none>" || placeholder) && old != "<none>" ? old : held;
    }

    void CheckNoTemporaryFiles() const
    {
        std::set<std::string> entries;
        if (!GetDirectoryEntries(m_ApplicationFolder, entries))
            return;
        for (const std::string& entry : entries)
            CHECK(entry.find("/preferences.tmp-") == std::string::npos);
    }

    std::string m_Home;
    std::string m_Company;
    std::string m_Product;
    std::string m_DataFolder;
    std::string m_SharedFile;
    std::string m_SharedBytes;
    std::string m_ApplicationFolder;
    std::string m_File;
    Player m_Players[2];
    // A start took the shared store over; the standard store's next write puts it in the file.
    bool m_TakeOverPending = false;
    std::string m_TakeOverShared;
    std::set<std::string> m_TakeOverNotes;
};

// The input's fields; the last one takes the rest.
std::vector<std::string> Fields(const std::string& input, size_t count)
{
    std::vector<std::string> fields;
    size_t position = 0;
    while (fields.size() + 1 < count)
    {
        const size_t separator = input.find(kFieldSeparator, position);
        if (separator == std::string::npos)
            break;
        fields.push_back(input.substr(position, separator - position));
        position = separator + 2;
    }
    fields.push_back(input.substr(std::min(position, input.size())));
    fields.resize(count);
    return fields;
}

class StepReader
{
public:
    explicit StepReader(const std::string& bytes)
        : m_Bytes(bytes)
    {
    }
    bool AtEnd() const { return m_Position >= m_Bytes.size(); }
    std::uint8_t Byte() { return AtEnd() ? 0 : static_cast<std::uint8_t>(m_Bytes[m_Position++]); }
    std::string Bytes()
    {
        const size_t count = std::min<size_t>(Byte() % 64, m_Bytes.size() - std::min(m_Position, m_Bytes.size()));
        const std::string bytes = m_Bytes.substr(std::min(m_Position, m_Bytes.size()), count);
        m_Position += count;
        return bytes;
    }

private:
    const std::string& m_Bytes;
    size_t m_Position = 0;
};

FuzzSeed TextSeed(const char* name, const std::string& text)
{
    return FuzzSeed{name, std::vector<std::uint8_t>(text.begin(), text.end())};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        const std::string shared = "fVemtaPreferences 1\ni 1 Foundry\ni 777 Score\nf 0.5 Completion\n";
        // Score set by both players, both write, a new start; the shared store made a file, a new start;
        // the shared store rewritten, a new start.
        const char stepBytes[] = "\x00\x00\x00\x05\x00\x01\x00\x09\x02\x00\x02\x01\x04\x05\x00\x04\x05\x03\x05"
                                 "fresh\x04\x06";
        const std::string steps(stepBytes, sizeof(stepBytes) - 1);
        return std::vector<FuzzSeed>{
            TextSeed("seed-game", "Vemta\\xArena of Four\\x" + shared + "\\x" + steps),
            TextSeed("seed-shared-folder", "Vemta\\xVemta Demo\\xd" + shared.substr(1) + "\\x" + steps),
            TextSeed("seed-no-shared", "a/b\\xa_b\\x-\\x" + steps),
            TextSeed("seed-damaged", " .\\x..\\xfi 1 Foundry\n??\n\\x\x03\x0di 2 Score\n??\n\x04\x02"),
            // A zero for Score written while the shared store is a folder, then written; a new start;
            // the shared store made a file, a new start takes it over; written.
            TextSeed("seed-placeholder", std::string("Vemta\\xArena of Four\\xd") + shared.substr(1) + "\\x" +
                                             std::string("\x00\x00\x00\x00\x02\x00\x04\x05\x00\x04\x02\x00", 12)),
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::vector<std::string> fields = Fields(std::string(reinterpret_cast<const char*>(data), size), 4);
    Run run(fields[0], fields[1], fields[2]);
    run.CheckFolderNames();
    run.Start();
    StepReader steps(fields[3]);
    for (size_t step = 0; step < kMaxSteps && !steps.AtEnd(); ++step)
    {
        switch (steps.Byte() % 7)
        {
        case 0:
        case 1:
        {
            const int player = steps.Byte() & 1;
            const std::string key = kKeys[steps.Byte() % 4];
            const std::uint8_t raw = steps.Byte();
            PlayerValue value = {false, static_cast<std::int8_t>(raw), 0.0f};
            if (raw & 0x80)
                value = PlayerValue{true, 0, static_cast<float>(raw & 0x7F) / 4.0f + 0.125f};
            run.Set(player, key, value);
            break;
        }
        case 2:
            run.Synchronize(steps.Byte() & 1);
            break;
        case 3:
            run.ReplaceFile(steps.Bytes());
            break;
        case 4:
            run.Start();
            break;
        case 5:
        {
            const int change = steps.Byte() % 4;
            run.ChangeSharedStore(change, change == 3 ? steps.Bytes() : std::string());
            break;
        }
        default:
            run.CheckUnwrittenChanges();
            break;
        }
    }
    return 0;
}
