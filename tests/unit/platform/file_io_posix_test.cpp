// The POSIX file calls on real files: why a source did not open, why a new
// map could not be made or written, as the drop mode and the page are told.
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include <string>

namespace kovastep::platform {
namespace {

class FileIoPosixTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/kovastep-file-io-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        ::unlink((folder_ + "/taken.alm").c_str());
        ::rmdir(folder_.c_str());
    }

    std::string folder_;
};

TEST_F(FileIoPosixTest, ATakenNameIsTaken) {
    const std::string taken = folder_ + "/taken.alm";
    const CreatedFile first = createExclusively(taken.c_str());
    ASSERT_GE(first.fd, 0);
    EXPECT_TRUE(closeFile(first.fd).ok());
    const CreatedFile second = createExclusively(taken.c_str());
    EXPECT_EQ(second.fd, -1);
    EXPECT_EQ(second.cause, FileCause::NameTaken);
}

TEST_F(FileIoPosixTest, AMapOrFolderNoLongerThereIsNotFound) {
    const std::string gone = folder_ + "/gone/new.alm";
    EXPECT_EQ(openForReading(gone.c_str()).cause, FileCause::NotFound);
    EXPECT_EQ(createExclusively(gone.c_str()).cause, FileCause::NotFound);
}

// The one table of what errno says: the causes the drop mode and the page
// put in words, each from every code that means it.
TEST(FileIoPosixCauseTest, EachErrnoIsTakenForItsCause) {
    const std::pair<int, FileCause> table[] = {
        {EEXIST, FileCause::NameTaken},      {ENOENT, FileCause::NotFound},     {ENOTDIR, FileCause::NotFound},
        {EBUSY, FileCause::InUse},           {ETXTBSY, FileCause::InUse},       {EACCES, FileCause::NoPermission},
        {EPERM, FileCause::NoPermission},    {EROFS, FileCause::NoPermission},  {ENOSPC, FileCause::DiskFull},
        {EDQUOT, FileCause::DiskFull},       {ENAMETOOLONG, FileCause::NameTooLong}, {EIO, FileCause::Unknown},
    };
    for (const auto& [error, cause] : table) EXPECT_EQ(causeOfErrno(error), cause) << error;
}

// A folder this user may not write to: no permission (root may write
// anywhere, and is not asked).
TEST_F(FileIoPosixTest, AFolderWithoutWritePermissionIsNoPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const std::string locked = folder_ + "/locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    const std::string inside = locked + "/new.alm";
    EXPECT_EQ(createExclusively(inside.c_str()).cause, FileCause::NoPermission);
    ::rmdir(locked.c_str());
}

// /dev/full takes no byte: every write says the disk is full.
TEST(FileIoPosixDeviceTest, AFullDiskIsFull) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const Byte bytes[4] = {1, 2, 3, 4};
    const IoStep step = writeSome(fd, bytes, sizeof bytes);
    EXPECT_EQ(step.end, IoEnd::Failed);
    EXPECT_EQ(step.cause, FileCause::DiskFull);
    ::close(fd);
}

}  // namespace
}  // namespace kovastep::platform
