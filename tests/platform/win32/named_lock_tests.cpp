// The lock of a game folder between update runs: held by one thread at a time, free again when
// its holder ends without releasing it, and named alike for every spelling of one folder.
#include "platform/named_lock.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::DirectoryLockName;
using platform::NamedLock;

// Each test runs in a process of its own, beside the others: each has a lock of its own.
const std::string kLockName =
    "Local\\TrolvikAutoUpdate.named_lock_tests." + std::to_string(GetCurrentProcessId());
const std::wstring kWideLockName(kLockName.begin(), kLockName.end());

// Holds the lock on a thread of its own, as another program's run would, until Release. With
// onlyWait, it makes the lock as a run under another account whose security lets this one only
// wait for it (SYNCHRONIZE) would.
class OtherHolder {
public:
    explicit OtherHolder(bool onlyWait = false)
        : thread_([this, onlyWait] { onlyWait ? HoldWaitOnly() : Hold(); }) {
        held_.get_future().wait();
    }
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

    void HoldWaitOnly() {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        const platform::win32::UniqueKernelHandle mutex(
            CreateMutexW(&attributes, TRUE, kWideLockName.c_str()));
        LocalFree(descriptor);
        EXPECT_TRUE(mutex);
        held_.set_value();
        release_future_.wait();
        ReleaseMutex(mutex.get());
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

// A run under another account holds the lock, and its security lets this one only wait.
TEST(NamedLockTest, ALockThatMayOnlyBeWaitedForIsWaitedForAndTaken) {
    OtherHolder other(true);
    NamedLock lock(kLockName);
    EXPECT_FALSE(lock.TryAcquire());

    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Release();
    });
    std::thread([&lock] { EXPECT_TRUE(lock.WaitUntilFree(platform::StopSignal())); }).join();
    releaser.join();
    EXPECT_TRUE(lock.TryAcquire());
}

// Another account may wait for this run's lock and release it once it holds it, and nothing more.
TEST(NamedLockTest, EveryAccountMayWaitForALockThisMakes) {
    const NamedLock lock(kLockName);
    const platform::win32::UniqueKernelHandle mutex(
        OpenMutexW(READ_CONTROL, FALSE, kWideLockName.c_str()));
    ASSERT_TRUE(mutex);
    DWORD size = 0;
    GetKernelObjectSecurity(mutex.get(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    ASSERT_TRUE(GetKernelObjectSecurity(mutex.get(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                        size, &size));
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
    const std::wstring dacl(text);
    LocalFree(text);
    EXPECT_EQ(dacl, L"D:(A;;0x100001;;;WD)");
}

TEST(NamedLockTest, AHolderThatEndsWithoutReleasingLeavesItFree) {
    NamedLock lock(kLockName);
    // Takes the mutex and ends without releasing it, as a killed program does.
    std::thread([] {
        const platform::win32::UniqueKernelHandle mutex(
            CreateMutexW(nullptr, FALSE, kWideLockName.c_str()));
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
