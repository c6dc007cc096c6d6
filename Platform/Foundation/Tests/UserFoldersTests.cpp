#include "Platform/Foundation/UserFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Names come from a data file: whatever it holds, the folder made of them stays one folder below
// the user's data folder, and says what the name was.
TEST(UserFoldersTest, ANameFromADataFileBecomesOneFolderThatStaysWhereItIsPut)
{
    const struct
    {
        std::string name;
        std::string folder;
    } cases[] = {
        // The shipped applications' folders, which players' stores are in already.
        {"Vemta", "Vemta"},
        {"Arena of Four", "Arena of Four"},
        {"Vemta Demo", "Vemta Demo"},
        {"\xC3\x89tude", "\xC3\x89tude"},
        {"", "%unnamed"},
        {".", "%2E"},
        {"..", "%2E."},
        {" . .. ", "%20. ..%20"},
        {"../../etc", "%2E.%2F..%2Fetc"},
        {"/", "%2F"},
        {"a/b", "a%2Fb"},
        {"100%", "100%25"},
        {".hidden", "%2Ehidden"},
        {"tab\there\nnew\x7f" "line\x01", "tab%09here%0Anew%7Fline%01"},
        {std::string("\0\0", 2), "%00%00"},
        {"  padded  ", "%20%20padded%20%20"},
        // The data folder's own entries.
        {"preferences", "%70references"},
        {"preferences.lock", "%70references.lock"},
        {"preferences.unreadable-3", "%70references.unreadable-3"},
        {"preferences.tmp-Kw3b9Z", "%70references.tmp-Kw3b9Z"},
        {" preferences", "%20preferences"},
        {"launch-services.log", "%6Caunch-services.log"},
        {"launch-services.log.1", "%6Caunch-services.log.1"},
        {"Documents", "%44ocuments"},
        {"preferences of mine", "preferences of mine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.folder, SafeFolderName(c.name)) << "name '" << c.name << "'";
}

// Different names never share a folder, however much alike: not the names that become the same once
// a byte is dropped or replaced, nor long names that share their first bytes.
TEST(UserFoldersTest, DifferentNamesGetDifferentFolders)
{
    const std::string longName(100, 'x');
    // Cut inside an escape or a character, the folder would end half-way through one.
    const std::string escapes(40, '/');
    std::string characters(45, 'a');
    for (int i = 0; i < 10; ++i)
        characters += "\xC3\xA9";
    const std::vector<std::string> names = {
        "a/b", "a_b", "a%2Fb", "", ".", "..", "unnamed", "%unnamed", "preferences", " preferences", "preferences ",
        "%70references", "x", ".x", " x", "x ", "%2Ex", "\x01x", longName, longName + "y", longName + "z",
        escapes, escapes + "/", characters + "b", characters + "c", std::string(70, '\x80'),
    };
    std::map<std::string, std::string> nameOfFolder;
    for (const std::string& name : names)
    {
        const std::string folder = SafeFolderName(name);
        SCOPED_TRACE("name '" + name + "', folder '" + folder + "'");
        EXPECT_TRUE(nameOfFolder.emplace(folder, name).second) << "also the folder of '" << nameOfFolder[folder] << "'";
        EXPECT_FALSE(folder.empty());
        EXPECT_LE(folder.size(), kMaxFolderNameBytes);
        EXPECT_EQ(std::string::npos, folder.find('/'));
        EXPECT_NE(".", folder);
        EXPECT_NE("..", folder);
        EXPECT_NE('.', folder[0]);
    }
    // A long name keeps as much of its start as fits whole, then the hash.
    std::string fifteenEscapes;
    for (int i = 0; i < 15; ++i)
        fifteenEscapes += "%2F";
    const struct
    {
        std::string name;
        std::string start;
    } cut[] = {
        {longName, std::string(46, 'x') + "%~"},
        {escapes, fifteenEscapes + "%~"},
        {characters + "b", std::string(45, 'a') + "%~"},
    };
    for (const auto& c : cut)
    {
        const std::string folder = SafeFolderName(c.name);
        EXPECT_EQ(c.start, folder.substr(0, c.start.size()));
        EXPECT_EQ(c.start.size() + 16, folder.size()) << folder;
    }
}

TEST(UserFoldersTest, AnApplicationsFolderIsNamedByItsCompanyAndProduct)
{
    EXPECT_EQ("/home/u/.local/share/vemta", UserDataFolderIn("/home/u/.local/share"));
    EXPECT_EQ("/data/vemta/Brantel/Arena of Four", ApplicationFolderIn("/data/vemta", "Brantel", "Arena of Four"));
    EXPECT_EQ("/data/vemta/%2E./%2F..", ApplicationFolderIn("/data/vemta", "..", "/.."));
}
}  // namespace
