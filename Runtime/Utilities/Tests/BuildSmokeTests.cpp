/*
 * Passes whenever the test executable builds, links against GoogleTest and starts.
 */
#include <gtest/gtest.h>

TEST(Build, TestExecutablesLinkAndRun) { SUCCEED(); }
