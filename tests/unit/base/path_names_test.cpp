#include "base/path_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kovastep {
namespace {

TEST(PathInFolderTest, OneSeparatorBetween) {
    EXPECT_TRUE(pathInFolder(L"C:\\maps", L"a.alm") == L"C:\\maps\\a.alm");
    EXPECT_TRUE(pathInFolder(L"C:\\", L"a.alm") == L"C:\\a.alm");
}

TEST(FolderOfTest, WithoutTheLastSeparatorButARootKeepsIts) {
    EXPECT_TRUE(folderOf(L"C:\\maps\\castle.alm") == L"C:\\maps");
    EXPECT_TRUE(folderOf(L"C:\\castle.alm") == L"C:\\");
    EXPECT_TRUE(folderOf(L"\\\\server\\maps\\castle.alm") == L"\\\\server\\maps");
    EXPECT_TRUE(nameOf(L"C:\\maps\\castle.alm") == L"castle.alm");
}

}  // namespace
}  // namespace kovastep
