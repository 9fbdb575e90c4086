/*
 * Checks how a directory setting and a data directory are joined into one path. A single
 * parameterized test feeds each table row to MakeDirectoryPath and compares the result. A path
 * that starts with "/" ignores the data directory, another is appended to it, and the result ends
 * in one "/".
 */
#include <gtest/gtest.h>

#include <string>

#include "viewlogic/directory_path.h"

namespace {

struct CPathCase {
    const char* path;
    const char* dataDir;
    const char* expected;
};

class MakeDirectoryPathTable : public ::testing::TestWithParam<CPathCase> {};

TEST_P(MakeDirectoryPathTable, AnchorsRelativePathsUnderTheDataDirectory) {
    const CPathCase& c = GetParam();
    EXPECT_EQ(MakeDirectoryPath(c.path, c.dataDir), c.expected);
}

// The edge rows matter most: "/" does not become "//", an empty path gives the data directory
// itself, and an empty data directory acts as the root.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeDirectoryPathTable,
    ::testing::Values(CPathCase{"history", "/home/jo/.local/share/Brantholm/Quorvane",
                                "/home/jo/.local/share/Brantholm/Quorvane/history/"},
                      CPathCase{"history", "/data/", "/data/history/"},  // one "/" between
                      CPathCase{"history/", "/data", "/data/history/"},
                      CPathCase{"a/b", "/data", "/data/a/b/"},
                      CPathCase{"/srv/data", "/data", "/srv/data/"},
                      CPathCase{"/srv/data/", "/data", "/srv/data/"}, CPathCase{"/", "/data", "/"},
                      // A Windows drive path has no meaning here: it is a relative name.
                      CPathCase{"D:\\data", "/data", "/data/D:\\data/"},
                      CPathCase{"", "/data", "/data/"}, CPathCase{"", "/data/", "/data/"},
                      CPathCase{"x", "", "/x/"}));

}  // namespace
