#pragma once
// The temporary folder moved to the shared test support; this name stays for the tests that still
// include it here.

#include "Tests/Support/TempFolder.h"
