#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

// The application bundle's folder, from the device queries.
std::string GetBundlePath();

std::string GetAppDataPath()
{
    return JoinPath(GetBundlePath(), "Data");
}
