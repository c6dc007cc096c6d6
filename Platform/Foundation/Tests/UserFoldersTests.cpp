#include "Platform/Foundation/UserFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Names come from a data file: whatever it holds, the folder made of them stays one folder below
// the user's data folder.
TEST(UserFoldersTest, ANameFromADataFileBecomesOneFolderThatStaysWhereItIsPut)
{
    const std::string longName(100, 'x');
    // 63 ASCII bytes and a two-byte character across the limit: the character is left out whole.
    const std::string acrossTheLimit = std::string(63, 'a') + "\xC3\xA9" + "b";
    const struct
    {
        std::string name;
        std::string folder;
    } cases[] = {
        {"Brantel", "Brantel"},
        {"Arena of Four", "Arena of Four"},
        {"\xC3\x89tude", "\xC3\x89tude"},
        {"", "unnamed"},
        {".", "unnamed"},
        {"..", "unnamed"},
        {" . .. ", "unnamed"},
        {"../../etc", "_.._etc"},
        {"/", "_"},
        {"a/b", "a_b"},
        {".hidden", "hidden"},
        {"tab\there\nnew\x7f" "line\x01", "tabherenewline"},
        {std::string("\0\0", 2), "unnamed"},
        {"  padded  ", "padded"},
        {longName, std::string(kMaxFolderNameBytes, 'x')},
        {acrossTheLimit, std::string(63, 'a')},
        // Blanks the cut leaves at the end go too.
        {std::string(62, 'a') + "   b", std::string(62, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.folder, SafeFolderName(c.name)) << "name '" << c.name << "'";
}

TEST(UserFoldersTest, AnApplicationsFolderIsNamedByItsCompanyAndProduct)
{
    EXPECT_EQ("/home/u/.local/share/vemta", UserDataFolderIn("/home/u/.local/share"));
    EXPECT_EQ("/data/vemta/Brantel/Arena of Four", ApplicationFolderIn("/data/vemta", "Brantel", "Arena of Four"));
    EXPECT_EQ("/data/vemta/unnamed/_..", ApplicationFolderIn("/data/vemta", "..", "/.."));
}
}  // namespace
