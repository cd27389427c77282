// The Windows file calls on real files, under Wine in the tests: why a
// source did not open and why a new map could not be made, as the drop mode
// tells the player.
#include "platform/file_io.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace kovastep::platform {
namespace {

class FileIoWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t folder[MAX_PATH + 1];
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
        path_ = std::wstring(folder) + L"kovastep-file-io-" + std::to_wstring(GetCurrentProcessId()) + L".alm";
        const HANDLE made = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }
    void TearDown() override { DeleteFileW(path_.c_str()); }

    std::wstring path_;
};

// CREATE_NEW on a taken name: a name taken, not a map that could not be made.
TEST_F(FileIoWindowsTest, ATakenNameIsTaken) {
    const CreatedFile created = createExclusively(path_.c_str());
    EXPECT_EQ(created.fd, -1);
    EXPECT_EQ(created.cause, FileCause::NameTaken);
}

// The map editor may hold a map with no sharing: that map is in use.
TEST_F(FileIoWindowsTest, AMapHeldWithNoSharingIsInUse) {
    const HANDLE held =
        CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const OpenedSource refused = openForReading(path_.c_str());
    EXPECT_EQ(refused.fd, -1);
    EXPECT_EQ(refused.cause, FileCause::InUse);
    CloseHandle(held);
    const OpenedSource opened = openForReading(path_.c_str());
    EXPECT_GE(opened.fd, 0);
    if (opened.fd >= 0) closeFile(opened.fd);
}

TEST_F(FileIoWindowsTest, AMapNoLongerThereIsMissing) {
    const std::wstring gone = path_ + L".gone";
    const OpenedSource refused = openForReading(gone.c_str());
    EXPECT_EQ(refused.fd, -1);
    EXPECT_EQ(refused.cause, FileCause::NotFound);
}

}  // namespace
}  // namespace kovastep::platform
