// The POSIX file calls on real files: why a source did not open, why a new
// map could not be made or written, as the drop mode and the page are told.
#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
