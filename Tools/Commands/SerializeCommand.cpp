// vemta-serialize DESCRIPTION.json OUTPUT: writes the serialized file that the description names.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "Tools/Commands/CommandClassRegistration.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"

namespace
{
const char* const kUsage =
    "Usage: vemta-serialize DESCRIPTION.json OUTPUT\n"
    "Writes the serialized file described by DESCRIPTION.json (its objects, their fields and the\n"
    "files it refers to) to OUTPUT. See Tools/SerializedFileWriter/SerializedFileDescription.h.\n";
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
    const std::string path = argv[1];
    const std::string baseFolder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (!BuildSerializedFileFromDescription(description, baseFolder, bytes, error))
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
