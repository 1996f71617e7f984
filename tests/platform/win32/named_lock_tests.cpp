// The lock of a game folder between update runs: held by one thread at a time, free again when
// its holder ends without releasing it, and named alike for every spelling of one folder.
#include "platform/named_lock.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using platform::DirectoryLockName;
using platform::NamedLock;

const std::string kLockName = "Local\\TrolvikAutoUpdate.named_lock_tests";

// Holds the lock on a thread of its own, as another program's run would, until Release.
class OtherHolder {
public:
    OtherHolder() : thread_([this] { Hold(); }) { held_.get_future().wait(); }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;
    OtherHolder(OtherHolder&&) = delete;
    OtherHolder& operator=(OtherHolder&&) = delete;
    ~OtherHolder() { Release(); }

    void Release() {
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }

private:
    void Hold() {
        NamedLock lock(kLockName);
        EXPECT_TRUE(lock.TryAcquire());
        held_.set_value();
        release_future_.wait();
    }

    std::promise<void> held_;
    std::promise<void> release_;
    std::future<void> release_future_ = release_.get_future();
    std::thread thread_;
};

TEST(NamedLockTest, IsTakenWhileAnotherHoldsItAndFreeAfterwards) {
    NamedLock lock(kLockName);
    OtherHolder other;
    EXPECT_FALSE(lock.TryAcquire());
    platform::StopSignal stop;
    stop.Request();
    EXPECT_FALSE(lock.WaitUntilFree(stop));

    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Release();
    });
    EXPECT_TRUE(lock.WaitUntilFree(platform::StopSignal()));
    releaser.join();
    EXPECT_TRUE(lock.TryAcquire());
}

TEST(NamedLockTest, AHolderThatEndsWithoutReleasingLeavesItFree) {
    NamedLock lock(kLockName);
    // Takes the mutex and ends without releasing it, as a killed program does.
    std::thread([] {
        const platform::win32::UniqueKernelHandle mutex(
            CreateMutexW(nullptr, FALSE, L"Local\\TrolvikAutoUpdate.named_lock_tests"));
        ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    }).join();
    EXPECT_TRUE(lock.TryAcquire());
}

TEST(DirectoryLockNameTest, IsOneForEverySpellingOfAFolderAndAnotherForAnotherFolder) {
    const test_support::TemporaryDirectory directory;
    const std::string folder = directory / "Trolvik \xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";
    test_support::MakeDirectory(folder);
    test_support::MakeDirectory(directory / "Other");
    const std::string name = DirectoryLockName("Global\\TrolvikAutoUpdate.", folder);

    EXPECT_TRUE(name.starts_with("Global\\TrolvikAutoUpdate."));
    EXPECT_EQ(name.find('\\', 7), std::string::npos);
    EXPECT_EQ(DirectoryLockName("Global\\TrolvikAutoUpdate.", folder + "\\"), name);
    EXPECT_EQ(DirectoryLockName("Global\\TrolvikAutoUpdate.",
                                directory / "TROLVIK \xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B"),
              name);
    EXPECT_EQ(DirectoryLockName("Global\\TrolvikAutoUpdate.",
                                folder + "\\..\\" + folder.substr(folder.rfind('\\') + 1)),
              name);
    EXPECT_NE(DirectoryLockName("Global\\TrolvikAutoUpdate.", directory / "Other"), name);
}

} // namespace
