// vemta-serialize DESCRIPTION.json OUTPUT: writes the serialized file that the description names.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptAssembliesForTools.h"
#include "Runtime/Utilities/File.h"
#include "Tools/Commands/CommandClassRegistration.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

namespace
{
const char* const kUsage =
    "Usage: vemta-serialize DESCRIPTION.json OUTPUT\n"
    "Writes the serialized file described by DESCRIPTION.json (its objects, their fields and the\n"
    "files it refers to) to OUTPUT. See Tools/SerializedFileWriter/SerializedFileDescription.h.\n"
    "Script behaviours are written with their fields when the folder of OUTPUT has a \"Managed\"\n"
    "folder with the script assemblies.\n";
}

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
    RegisterCommandClasses();

    std::vector<std::uint8_t> bytes;
    std::string error;
    const std::string output = argv[2];
    const std::size_t slash = output.rfind('/');
    const std::string managed = (slash == std::string::npos ? std::string(".") : output.substr(0, slash)) + "/Managed";
    SerializedFileBuildHooks hooks;
    if (HasScriptAssemblies(managed))
    {
        if (!LoadScriptAssembliesForTools(managed, error))
        {
            fprintf(stderr, "vemta-serialize: %s\n", error.c_str());
            return 1;
        }
        hooks.fieldsApplied = &PrepareScriptObjectForWriting;
        hooks.layoutChanged = &RenewScriptInstanceForWriting;
    }
    if (!BuildSerializedFileFromDescription(description, bytes, error, &hooks))
    {
        fprintf(stderr, "vemta-serialize: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), argv[2]))
    {
        fprintf(stderr, "vemta-serialize: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
