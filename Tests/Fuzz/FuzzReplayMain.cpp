// Replays one fuzz target's inputs through its harness, as the fuzzer would hand them over:
//   fuzz_replay NAME [FILE_OR_FOLDER ...]
// Without paths it replays the target's kept inputs from the source tree, the seeds the target
// makes itself (written by a child process, as the target does when given -seeds=DIR) and an empty
// input. A crash or a sanitizer report ends the program; otherwise it prints what it replayed.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzReplayTargets.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/SourceTree.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const FuzzReplayTarget* FindTarget(const char* name)
{
    for (std::size_t i = 0; i < kFuzzReplayTargetCount; ++i)
        if (std::strcmp(kFuzzReplayTargets[i].name, name) == 0)
            return &kFuzzReplayTargets[i];
    return nullptr;
}

// The files of a folder in name order, or the path itself when it is a file.
void CollectInputs(const std::string& path, std::vector<std::string>& inputs)
{
    std::set<std::string> entries;
    if (GetDirectoryEntries(path, entries))
        inputs.insert(inputs.end(), entries.begin(), entries.end());
    else
        inputs.push_back(path);
}

// The target writes its own seeds only from its initialisation, and stops the process when done;
// a child process does it so that this one initialises as a fuzzing run would.
bool WriteMadeSeeds(const FuzzReplayTarget& target, const char* program, const std::string& folder)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        std::string seedsArgument = "-seeds=" + folder;
        char* arguments[] = {const_cast<char*>(program), &seedsArgument[0], nullptr};
        int argc = 2;
        char** argv = arguments;
        target.initialize(&argc, &argv);
        std::_Exit(3);  // the target did not write seeds when asked
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: fuzz_replay NAME [FILE_OR_FOLDER ...]\n");
        return 2;
    }
    const FuzzReplayTarget* target = FindTarget(argv[1]);
    if (target == nullptr)
    {
        std::fprintf(stderr, "fuzz_replay: no fuzz target named '%s'\n", argv[1]);
        return 2;
    }

    std::vector<std::string> inputs;
    TempFolder seeds("vemta-fuzz-seeds");
    if (argc > 2)
    {
        for (int i = 2; i < argc; ++i)
            CollectInputs(argv[i], inputs);
    }
    else
    {
        for (const char* folder : target->keptInputFolders)
            if (folder != nullptr)
                CollectInputs(SourceTreePath(folder), inputs);
        if (target->makesSeeds)
        {
            if (!WriteMadeSeeds(*target, argv[0], seeds.Path()))
            {
                std::fprintf(stderr, "fuzz_replay: %s could not write its seeds\n", target->name);
                return 1;
            }
            CollectInputs(seeds.Path(), inputs);
        }
    }

    if (target->initialize != nullptr)
    {
        int initArgc = 1;
        char** initArgv = argv;
        if (target->initialize(&initArgc, &initArgv) != 0)
        {
            std::fprintf(stderr, "fuzz_replay: %s could not initialise\n", target->name);
            return 1;
        }
    }

    static const std::uint8_t kEmpty[1] = {0};
    target->input(kEmpty, 0);
    for (const std::string& path : inputs)
    {
        std::string bytes;
        if (!ReadFileToString(bytes, path))
        {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", path.c_str());
            return 1;
        }
        target->input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: replayed %zu inputs and an empty one\n", target->name, inputs.size());
    return 0;
}
