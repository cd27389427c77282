// The Windows file calls on real files, under Wine in the tests: why a
// source did not open and why a new map could not be made, as the drop mode
// tells the player.
#include "platform/file_io.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <io.h>

#include <string>
#include <utility>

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

// The one table of what Windows says: each code the drop mode's reasons
// rest on. A part of a name past 255 characters is refused as invalid.
TEST(FileIoWindowsCauseTest, EachErrorIsTakenForItsCause) {
    const std::pair<DWORD, FileCause> table[] = {
        {ERROR_FILE_EXISTS, FileCause::NameTaken},       {ERROR_ALREADY_EXISTS, FileCause::NameTaken},
        {ERROR_FILE_NOT_FOUND, FileCause::NotFound},     {ERROR_PATH_NOT_FOUND, FileCause::NotFound},
        {ERROR_BAD_NETPATH, FileCause::NotFound},        {ERROR_SHARING_VIOLATION, FileCause::InUse},
        {ERROR_LOCK_VIOLATION, FileCause::InUse},        {ERROR_ACCESS_DENIED, FileCause::NoPermission},
        {ERROR_WRITE_PROTECT, FileCause::NoPermission},  {ERROR_DISK_FULL, FileCause::DiskFull},
        {ERROR_HANDLE_DISK_FULL, FileCause::DiskFull},   {ERROR_INVALID_NAME, FileCause::NameTooLong},
        {ERROR_FILENAME_EXCED_RANGE, FileCause::NameTooLong}, {ERROR_GEN_FAILURE, FileCause::Unknown},
    };
    for (const auto& [error, cause] : table) EXPECT_EQ(causeOfWindowsError(error), cause) << error;
}

// A new map in a folder deleted since: the folder is not there.
TEST_F(FileIoWindowsTest, AMissingFolderIsNotFound) {
    const std::wstring inGone = path_ + L".gone\\new.alm";
    EXPECT_EQ(createExclusively(inGone.c_str()).cause, FileCause::NotFound);
}

// A whole map takes its name by a rename that never replaces a file.
TEST_F(FileIoWindowsTest, ARenameNeverReplacesAFile) {
    const std::wstring unfinished = path_ + L".unfinished";
    const HANDLE made = CreateFileW(unfinished.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    const FileStatus over = renameWithoutReplacing(unfinished.c_str(), path_.c_str());
    EXPECT_FALSE(over.ok());
    EXPECT_EQ(over.cause(), FileCause::NameTaken);
    const std::wstring free = path_ + L".free";
    EXPECT_TRUE(renameWithoutReplacing(unfinished.c_str(), free.c_str()).ok());
    EXPECT_EQ(GetFileAttributesW(unfinished.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(removeFile(free.c_str()));
}

// A flush that Windows refuses (here on a handle that may not write) fails
// the map: a pulled memory stick is never told made.
TEST_F(FileIoWindowsTest, AFailedFlushFailsTheMap) {
    const HANDLE readOnly = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(readOnly), 0);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(syncToDevice(fd).ok());
    closeFile(fd);
}

}  // namespace
}  // namespace kovastep::platform
