// vemta-serialize DESCRIPTION.json OUTPUT: writes the serialized file that the description names.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptAssembliesForTools.h"
#include "Runtime/Utilities/File.h"
#include "Tools/Commands/CommandClassRegistration.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
const char* const kUsage =
    "Usage: vemta-serialize DESCRIPTION.json OUTPUT\n"
    "Writes the serialized file described by DESCRIPTION.json (its objects, their fields and the\n"
    "files it refers to) to OUTPUT, and OUTPUT.streamingResourceImage when fields stream from one.\n"
    "Files that field values name are found beside the description. Script behaviours are written\n"
    "with their fields when the folder of OUTPUT has a \"Managed\" folder with the script assemblies.\n"
    "See Tools/SerializedFileWriter/SerializedFileDescription.h.\n";
}

// Exits with 0 on success, 2 when the argument count is wrong and 1 when reading, loading,
// building or writing fails.
int main(int argc, char** argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0))
    {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        fputs(kUsage, stderr);
        return 2;
    }

    std::string description;
    if (!ReadFileToString(description, argv[1]))
    {
        fprintf(stderr, "vemta-serialize: cannot read %s\n", argv[1]);
        return 1;
    }
    // So far the description is only text. The class registry has to be ready before the build
    // below turns it into objects.
    RegisterCommandClasses();

    const std::string descriptionPath = argv[1];
    // The folder is what precedes the last '/': "demo/level.json" gives "demo", and a bare
    // "level.json" gives the current folder.
    const std::size_t slash = descriptionPath.rfind('/');
    DescriptionOptions options;
    options.fileFolders.push_back(slash == std::string::npos ? "." : descriptionPath.substr(0, slash));
    std::vector<std::uint8_t> streamingImage;
    // The options hold only a pointer, so this vector must outlive the build. It is handed to
    // WriteStreamingResourceImage afterwards.
    options.streamingImage = &streamingImage;
    std::vector<std::uint8_t> bytes;
    std::string error;
    const std::string output = argv[2];
    const std::size_t outputSlash = output.rfind('/');
    // OUTPUT "out/level0" looks for "out/Managed", and "level0" for "./Managed".
    const std::string managed =
        (outputSlash == std::string::npos ? std::string(".") : output.substr(0, outputSlash)) + "/Managed";
    if (HasScriptAssemblies(managed))
    {
        if (!LoadScriptAssembliesForTools(managed, error))
        {
            fprintf(stderr, "vemta-serialize: %s\n", error.c_str());
            return 1;
        }
        // The two script hooks are set only once the assemblies have loaded; without a usable
        // folder they keep their defaults and the build goes on.
        options.fieldsApplied = &PrepareScriptObjectForWriting;
        options.layoutChanged = &RenewScriptInstanceForWriting;
    }
    if (!BuildSerializedFileFromDescription(description, options, bytes, error))
    {
        fprintf(stderr, "vemta-serialize: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The image is written only after the main file has succeeded, so a failure of the second step
    // leaves OUTPUT already written.
    if (!WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), argv[2]) ||
        !WriteStreamingResourceImage(argv[2], streamingImage))
    {
        fprintf(stderr, "vemta-serialize: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
