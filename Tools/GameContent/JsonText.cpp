/*
 * Quotes text for JSON output and lists a folder's JSON files in a fixed order.
 */
#include "Tools/GameContent/JsonText.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>

std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

std::vector<std::string> JsonFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps whatever is numbered by file order the same between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
}
