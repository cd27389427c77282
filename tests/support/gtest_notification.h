// GoogleTest's Notification for a C++ library without std::mutex (the win32
// thread model of mingw-w64, which the Windows programs are built with so that
// they run on Windows XP). Only GoogleTest's own thread tests wait on it.
#pragma once

#include <atomic>

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
