// vemta-demo-data SOURCE_FOLDER DATA_FOLDER [ASSET_FOLDER...]: writes the built-in demo data. Every
// NAME.json in the source folder is the readable description of one serialized file, written as
// DATA_FOLDER/NAME with the engine's own class table (and its streaming resource image beside it);
// files that field values name are found in the source folder, then in the asset folders (sounds
// the build synthesised). DATA_FOLDER/Managed is made for the script assemblies, and the assemblies
// already there are loaded to write script behaviours with their fields.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Mono/ScriptAssembliesForTools.h"
#include "Runtime/Utilities/File.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
const char kUsage[] =
    "Usage: vemta-demo-data SOURCE_FOLDER DATA_FOLDER [ASSET_FOLDER...]\n"
    "Writes one serialized file DATA_FOLDER/NAME for every description NAME.json in SOURCE_FOLDER;\n"
    "files that descriptions name are looked up in SOURCE_FOLDER, then in each ASSET_FOLDER.\n";

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool MakeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    DescriptionOptions options;
    options.fileFolders.push_back(source);
    for (int i = 3; i < argc; ++i)
        options.fileFolders.push_back(argv[i]);
    std::vector<std::uint8_t> streamingImage;
    options.streamingImage = &streamingImage;

    std::vector<std::string> names;
    if (DIR* folder = opendir(source.c_str()))
    {
        while (dirent* entry = readdir(folder))
            if (EndsWith(entry->d_name, ".json"))
                names.push_back(entry->d_name);
        closedir(folder);
    }
    else
    {
        std::fprintf(stderr, "vemta-demo-data: cannot read the folder %s\n", source.c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());

    if (!MakeFolder(output) || !MakeFolder(output + "/Managed"))
    {
        std::fprintf(stderr, "vemta-demo-data: cannot make the folder %s\n", output.c_str());
        return 1;
    }

    RegisterEngineClassTable();
    Object::InitializeClassRegistry();

    // Script behaviours are written with their fields through the data folder's assemblies.
    const std::string managed = output + "/Managed";
    if (HasScriptAssemblies(managed))
    {
        std::string error;
        if (!LoadScriptAssembliesForTools(managed, error))
        {
            std::fprintf(stderr, "vemta-demo-data: %s\n", error.c_str());
            return 1;
        }
        options.fieldsApplied = &PrepareScriptObjectForWriting;
        options.layoutChanged = &RenewScriptInstanceForWriting;
    }

    for (const std::string& name : names)
    {
        const std::string path = source + "/" + name;
        std::string description;
        if (!ReadFileToString(description, path))
        {
            std::fprintf(stderr, "vemta-demo-data: cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!BuildSerializedFileFromDescription(description, options, bytes, error))
        {
            std::fprintf(stderr, "vemta-demo-data: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        const std::string target = output + "/" + name.substr(0, name.size() - 5);
        if (!WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), target) ||
            !WriteStreamingResourceImage(target, streamingImage))
        {
            std::fprintf(stderr, "vemta-demo-data: cannot write %s\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
