// What stands between a package and the game folder, with a scripted front end: a game that still
// holds its files, another update run of the same folder, and the check of what the unzip tool
// wrote, with the names it gives entries on this system.
#include "lookup/zip_file_check.h"
#include "platform/named_lock.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "tests/updater/run_log_items.h"
#include "updater/install_waits.h"
#include "updater/unfinished_install.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"
#include "updater/unpacked_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using test_support::FrontEndCall;
using test_support::ZipEntry;
using Items = std::vector<std::string>;

// Expected twice below: as the text of the front end's question and, between the dialog markers,
// as an item of the run log.
const char* const kStillRunning = "Trolvik is still running. Close it, then press Retry.";

// A game folder at revision 987 whose trolvik.exe is held open, with the package of revision 988
// already in the cache. Both tests start InstallZip from this state; they differ in whether the
// handle is let go while the question is open, and so in whether the install can go on.
class RunningGameTest : public WorkingDirectoryTest {
protected:
    RunningGameTest() {
        updater_.FTrolvikDir = Directory().Path();
        updater_.FInstalledRevision = 987;
        updater_.FSkipChangeLog = true;
        updater_.PrepareZipCache();
        // The file must be written before it is opened: OPEN_EXISTING creates nothing, and
        // FILE_SHARE_READ lets nobody else write as long as the handle is open.
        test_support::WriteFileBytes(game_, "the running game");
        // Held open as a running program holds its image.
        running_ = platform::win32::OwnFileHandle(
            CreateFileA(game_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
        // The entry holds the same text that the scripted unzip writes, so the folder agrees with
        // the package once the install is through. Change both together.
        test_support::WriteFileBytes(updater_.GetZipFilePath(988),
                                     test_support::MakeZip({{"trolvik.exe", "the new game"}}));
        // Stands in for the tool without reading the archive. While running_ is open this write
        // would be turned away by its share mode, so the new content can only get there after the
        // game has closed.
        frontEnd_.unzip = [](const std::string&, const std::string& targetDir, bool, TRunLog&) {
            test_support::WriteFileBytes(targetDir + "\\trolvik.exe", "the new game");
        };
        // The game closes while the question is open.
        frontEnd_.onCall = [this](const FrontEndCall& call) {
            // Only the question about the running game frees the file; other front-end calls leave
            // it held. Closing the handle here means that the look after Retry finds trolvik.exe
            // free.
            if (call.kind == FrontEndCall::Kind::CloseGameQuestion) {
                running_.reset();
            }
        };
    }

    // Runs InstallZip; the error's message, empty when none left it.
    std::string Install() {
        // Only a quit becomes a text. Any other exception leaves this method and fails the test,
        // so it cannot pass for an install that went through.
        try {
            updater_.InstallZip(log_, updater_.GetZipFilePath(988));
        } catch (const EQuitException& quit) {
            return quit.Message();
        }
        return {};
    }

    // Members are built in the order of declaration, after the base class: Directory() can be used
    // here already, and frontEnd_ exists before updater_ is given it.
    const std::string game_ = Directory() / "trolvik.exe";
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    TRunLog log_;
    // Closed with the other members before the base class is destroyed, so the file is no longer
    // held when the working directory is given up, even if a test never resets it.
    platform::win32::UniqueKernelHandle running_;
};

// The one scripted answer, true, stands for Retry. The question frees the file, the second look
// finds nothing in the way and the unpacking runs. ElementsAre allows exactly four log items, so a
// second question would fail the test.
TEST_F(RunningGameTest, RetryAfterTheGameClosedInstalls) {
    frontEnd_.closeGameAnswers = {true};
    EXPECT_EQ(Install(), "");
    EXPECT_THAT(frontEnd_.Calls(), testing::Contains(FrontEndCall{
                                       FrontEndCall::Kind::CloseGameQuestion, "", kStillRunning}));
    // Of the second item only the beginning is compared; what the log names after the colon is
    // left open here.
    EXPECT_THAT(log_,
                testing::ElementsAre("InstallZip procedure",
                                     testing::StartsWith("The files of Trolvik are in use by: "),
                                     std::string("** DIALOG BEGIN**\r\n") + kStillRunning +
                                         "\r\n** DIALOG END **",
                                     "User selected \"Retry\""));
    EXPECT_EQ(test_support::ReadFileBytes(game_), "the new game");
    // No value means that the folder carries no mark of an unfinished install, so a later run does
    // not take it for half unpacked.
    EXPECT_FALSE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
}

// Without onCall the handle stays open through the question, and with no scripted answer the
// question ends as Cancel.
TEST_F(RunningGameTest, CancelQuitsWithNothingChangedAndThePackageKept) {
    frontEnd_.onCall = nullptr;
    EXPECT_EQ(Install(), "Trolvik is still running");
    // Let go only after Install has returned, so the file was in use for the whole attempt.
    running_.reset();
    EXPECT_EQ(log_.back(), "User selected \"Cancel\"");
    EXPECT_EQ(test_support::ReadFileBytes(game_), "the running game");
    EXPECT_FALSE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
    // Nothing was wrong with the package, so it stays for the next run, unlike the refused ones of
    // OutsideNameTest.
    EXPECT_TRUE(test_support::PathExists(updater_.GetZipFilePath(988)));
}

// A package whose entry names a file outside the game folder, which a running program holds: the
// name is refused before the files in use are asked for or anything is unpacked, so nothing asks
// the user to close that program, and the package leaves the cache.
struct OutsideNameCase {
    // Only the pointer is kept, so the text must live as long as the row does; the rows below use
    // string literals.
    const char* name;
    // The entry's name, given the outside file's path as the program sees it.
    std::function<std::string(const std::string& outsidePath)> entry;
};

// GoogleTest finds this function through the type's namespace and prints a row by its name;
// without it a failure would show the raw bytes of the object.
void PrintTo(const OutsideNameCase& row, std::ostream* out) {
    *out << row.name;
}

// The folders "game" and "outside" lie side by side in the working directory, so "../outside"
// leads from the game folder to the held file. Because that file is in use, a run that looked for
// files in use before judging the names would ask its question here and be noticed.
class OutsideNameTest : public WorkingDirectoryTest,
                        public testing::WithParamInterface<OutsideNameCase> {
protected:
    OutsideNameTest() {
        test_support::MakeDirectory(Directory() / "game");
        test_support::MakeDirectory(Directory() / "outside");
        test_support::WriteFileBytes(outside_, "another program");
        held_ = platform::win32::OwnFileHandle(CreateFileA(outside_.c_str(), GENERIC_READ,
                                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        updater_.FTrolvikDir = Directory() / "game";
        updater_.FInstalledRevision = 987;
        updater_.PrepareZipCache();
    }

    const std::string outside_ = Directory() / "outside\\trolvik.exe";
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    TRunLog log_;
    platform::win32::UniqueKernelHandle held_;
};

// The package holds an ordinary entry before the bad one. That trolvik.exe is still missing from
// the game folder at the end shows that all names were judged before the first entry was unpacked,
// not one by one along the way.
TEST_P(OutsideNameTest, IsRefusedBeforeAnyFileIsAskedForOrWritten) {
    // The name is made inside the test because two rows need the path of the working directory,
    // which is not known when the rows are built.
    const std::string entry = GetParam().entry(outside_);
    const std::string zip = updater_.GetZipFilePath(988);
    test_support::WriteFileBytes(
        zip, test_support::MakeZip({{"trolvik.exe", "the new game"}, {entry, "planted"}}));

    EXPECT_THROW(updater_.InstallZip(log_, zip), UnsafeZipEntry);

    EXPECT_THAT(frontEnd_.Calls(), testing::IsEmpty());
    // Both matchers must hold for the same log item. The reason between the parentheses may differ
    // from row to row, so only the text up to the opening one and the closing one are compared.
    EXPECT_THAT(log_, testing::Contains(testing::AllOf(
                          testing::StartsWith("Damaged zip file deleted from the cache: \"" + zip +
                                              "\" Reason: The package holds an entry that "
                                              "cannot be unpacked safely: \"" +
                                              entry + "\" ("),
                          testing::EndsWith(")"))));
    EXPECT_FALSE(test_support::PathExists(zip));
    held_.reset();
    EXPECT_EQ(test_support::ReadFileBytes(outside_), "another program");
    EXPECT_FALSE(test_support::PathExists(Directory() / "game\\trolvik.exe"));
    EXPECT_FALSE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
}

// Turns a Windows path into the form of a zip entry name, whose separator is the slash. The path
// is taken by value, so the caller's string keeps its backslashes.
std::string WithSlashes(std::string path) {
    std::ranges::replace(path, '\\', '/');
    return path;
}

INSTANTIATE_TEST_SUITE_P(Names, OutsideNameTest,
                         testing::Values(OutsideNameCase{"ParentFolder",
                                                         [](const std::string&) {
                                                             // One step up from "game" and into its neighbour,
                                                             // which is the held file.
                                                             return "../outside/trolvik.exe";
                                                         }},
                                         OutsideNameCase{"ParentFolderWithBackslashes",
                                                         [](const std::string&) {
                                                             // The same target with this system's separator. A
                                                             // check that split names only at slashes would take
                                                             // the whole text for a single file name.
                                                             return "..\\outside\\trolvik.exe";
                                                         }},
                                         OutsideNameCase{"WithDrive",
                                                         [](const std::string& outside) {
                                                             // A path such as C:\work\outside\trolvik.exe becomes
                                                             // C:/work/outside/trolvik.exe, a full path that does
                                                             // not depend on the game folder at all.
                                                             return WithSlashes(outside);
                                                         }},
                                         OutsideNameCase{"AbsoluteOnTheDrive",
                                                         [](const std::string& outside) {
                                                             // Dropping the first two characters takes away the
                                                             // drive letter and its colon:
                                                             // C:\work\outside\trolvik.exe becomes
                                                             // /work/outside/trolvik.exe, which starts at the
                                                             // root of the current drive. This needs a working
                                                             // directory with a drive letter; a network path
                                                             // would lose its leading backslashes instead.
                                                             return WithSlashes(outside.substr(2));
                                                         }}),
                         test_support::CaseName());

// Holds the game folder's lock on a thread of its own, as another update run would.
class OtherRun {
public:
    // Returns only after the thread has tried to take the lock, so a test that has built an
    // OtherRun finds the folder taken without any sleep. The name is captured by value because the
    // thread goes on after the constructor's argument may be gone.
    explicit OtherRun(const std::string& lockName)
        : thread_([this, lockName] {
              // The lock lives on the thread's own stack and is destroyed when the lambda returns,
              // which the join in End waits for.
              platform::NamedLock lock(lockName);
              // A failed try is reported but must not stop the thread: held_ has to be set in
              // either case, or the constructor would wait for ever.
              EXPECT_TRUE(lock.TryAcquire());
              held_.set_value();
              release_.get_future().wait();
          }) {
        held_.get_future().wait();
    }
    // The running thread uses this object through its captured pointer, so the object must stay
    // where it was built.
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;
    OtherRun(OtherRun&&) = delete;
    OtherRun& operator=(OtherRun&&) = delete;
    // A std::thread that is still joinable when destroyed ends the program, so a test that never
    // calls End is covered here.
    ~OtherRun() { End(); }

    // Can be called again: after the first call the thread is no longer joinable and nothing
    // happens, where a second set_value would throw. When it returns, the thread is over and its
    // lock object is gone.
    void End() {
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }

private:
    std::promise<void> held_;
    std::promise<void> release_;
    // Declared last because the thread starts at once and uses both promises, which must be built
    // before it.
    std::thread thread_;
};

class OtherRunTest : public WorkingDirectoryTest {
protected:
    // The other run and the test build their locks from this one name, which comes from the path
    // of the test's own folder.
    const std::string lockName_ =
        platform::DirectoryLockName("Local\\TrolvikAutoUpdate.tests.", Directory().Path());
    test_support::ScriptedFrontEnd frontEnd_;
    TRunLog log_;
    const std::string notice_ = "Another update of this Trolvik folder is running ...";
};

// The other run ends inside the first front-end call, so the order is fixed without any timing:
// the lock cannot come free before a call has been made, and the wait can only end after it.
TEST_F(OtherRunTest, WaitsBehindTheNoticeUntilTheOtherRunEnds) {
    OtherRun other(lockName_);
    frontEnd_.onCall = [&other](const FrontEndCall&) {
        // End joins the thread, so the lock is free by the time this call returns. The
        // destructor's later call of End does nothing.
        other.End();
    };
    platform::NamedLock lock(lockName_);
    WaitForOtherUpdates(frontEnd_, log_, lock);
    const std::vector<FrontEndCall> expectedCalls{{FrontEndCall::Kind::WaitNotice, "", notice_}};
    EXPECT_EQ(frontEnd_.Calls(), expectedCalls);
    // The outer parentheses keep the commas of the braced list from being taken for separate macro
    // arguments.
    EXPECT_EQ(log_, (Items{"** DIALOG BEGIN**\r\n" + notice_ + "\r\n** DIALOG END **",
                           "The other update of this Trolvik folder has ended"}));
}

// The other run keeps its lock until its destructor runs, after the checks, so the quit can only
// come from the cancelled notice and not from a lock that came free.
TEST_F(OtherRunTest, CancelQuits) {
    OtherRun other(lockName_);
    frontEnd_.cancelWait = true;
    platform::NamedLock lock(lockName_);
    EXPECT_THROW(WaitForOtherUpdates(frontEnd_, log_, lock), EQuitException);
    EXPECT_EQ(log_.back(), "User selected \"Cancel\"");
}

// With no other run the lock is free at once, and the wait leaves no trace in the front end or the
// log.
TEST_F(OtherRunTest, AFreeFolderShowsNothing) {
    platform::NamedLock lock(lockName_);
    WaitForOtherUpdates(frontEnd_, log_, lock);
    EXPECT_THAT(frontEnd_.Calls(), testing::IsEmpty());
    EXPECT_THAT(log_, testing::IsEmpty());
}

// The check after the unzip tool reported success, on a package and a folder made here.
class UnpackedPackageTest : public WorkingDirectoryTest {
protected:
    // Packs the entries, reads them back through PackageEntries and compares them with the "game"
    // folder. Gives the error's message, or an empty text when everything is there. An
    // UnsafeZipEntry is not caught and passes on to the test. The paths in keptByChoice are
    // relative to the game folder and use backslashes, unlike the names of the entries.
    std::string Check(const std::vector<ZipEntry>& entries,
                      const std::set<std::string>& keptByChoice = {}) {
        const std::string zip = Directory() / "package.zip";
        test_support::WriteFileBytes(zip, test_support::MakeZip(entries));
        try {
            RequireUnpackedWhole(PackageEntries(zip), Directory() / "game", keptByChoice);
        } catch (const EUnpackingIncomplete& incomplete) {
            return incomplete.Message();
        }
        return {};
    }

    void Put(const std::string& relativePath, const std::string& content) const {
        test_support::WriteFileBytes(Directory() / ("game\\" + relativePath), content);
    }

    // Only "game" and "game\data" are made, so Put can write to these two, and a package with
    // another folder finds it missing.
    UnpackedPackageTest() {
        test_support::MakeDirectory(Directory() / "game");
        test_support::MakeDirectory(Directory() / "game\\data");
    }
};

TEST_F(UnpackedPackageTest, CountsTheMissingAndDifferingFilesAndNamesTheFirst) {
    const std::vector<ZipEntry> package{
        {"trolvik.exe", "game"},        {"data/", ""},
        {"data/part0006.bin", "123"},   {"data/part0007.bin", "1234"},
        {"data/part0008.bin", "12345"}, {"maps/", ""}};
    Put("trolvik.exe", "game");
    Put("data\\part0006.bin", "123");
    Put("data\\part0007.bin", "abc");
    EXPECT_EQ(Check(package), "Unzip reported success, but 3 of 6 files are missing or differ, "
                              "first: data\\part0007.bin");
    // Asked before each file is replaced, the user may keep their own.
    EXPECT_EQ(Check(package, {"trolvik.exe", "data\\part0006.bin", "data\\part0007.bin"}),
              "Unzip reported success, but 2 of 6 files are missing or differ, first: "
              "data\\part0008.bin");
    Put("data\\part0007.bin", "1234");
    Put("data\\part0008.bin", "12345");
    // The empty folder is the last thing missing; without it the check would still complain about
    // one entry.
    test_support::MakeDirectory(Directory() / "game\\maps");
    EXPECT_EQ(Check(package), "");
}

// A file of the entry's size but other bytes: another entry's, or changed after the unpacking.
TEST_F(UnpackedPackageTest, ComparesEachFilesContentWithItsEntry) {
    const std::vector<ZipEntry> package{{"trolvik.exe", "game"}, {"data/x.txt", "abcd"}};
    Put("trolvik.exe", "game");
    // Four bytes like the entry's "abcd", with only the last one different, so comparing sizes
    // alone would let it pass.
    Put("data\\x.txt", "abce");
    EXPECT_EQ(Check(package), "Unzip reported success, but 1 of 2 files are missing or differ, "
                              "first: data\\x.txt");
    // Unless the user chose to keep the file there.
    EXPECT_EQ(Check(package, {"data\\x.txt"}), "");
    Put("data\\x.txt", "abcd");
    EXPECT_EQ(Check(package), "");
}

// Files and folders are one if their names differ only in case, in any script: the check compares
// names as the file system does.
TEST_F(UnpackedPackageTest, RefusesEntriesEqualButForCaseBeforeLookingAtTheFolder) {
    const std::string zip = Directory() / "package.zip";
    // The first row differs in ASCII letters of both the folder and the file. The other two hold
    // UTF-8 letters outside ASCII, which folding only A to Z would miss; the last one is a pair of
    // folders.
    for (const auto& [first, second] :
         {std::pair<std::string, std::string>{"Data/x.txt", "data/X.txt"},
          {"\xC3\x84pfel.txt", "\xC3\xA4pfel.txt"},
          {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/", "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0/"}}) {
        test_support::WriteFileBytes(zip, test_support::MakeZip({{first, "1"}, {second, "2"}}));
        // The inner catch compares the message and the outer macro the type; EXPECT_THROW alone
        // gives no access to the exception.
        EXPECT_THROW(
            {
                try {
                    static_cast<void>(PackageEntries(zip));
                } catch (const UnsafeZipEntry& unsafe) {
                    // The later entry is the refused one, and the earlier is named as the one it
                    // collides with.
                    EXPECT_EQ(unsafe.Message(),
                              "The package holds an entry that cannot be unpacked safely: \"" +
                                  second + "\" (the same name as \"" + first + "\" but for case)");
                    // Without passing it on, EXPECT_THROW would see no exception and fail.
                    throw;
                }
            },
            UnsafeZipEntry);
    }
}

// The names the unzip tool gives entries that are not marked as UTF-8: in the system's OEM code
// page for archives made on DOS-like systems, in its ANSI code page otherwise ("ü" in both).
TEST_F(UnpackedPackageTest, FindsEntriesUnderTheNamesTheToolGivesThem) {
    // One file on the disk serves both checks: byte 0x81 read in the OEM code page and byte 0xFC
    // read in the ANSI code page must lead to this same name. That holds on a system with Western
    // European code pages.
    Put("J\xC3\xBCrgen.txt", "a");
    Put("data\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.txt", "b");
    EXPECT_EQ(Check({{.name = "J\x81rgen.txt", .content = "a", .nameIsUtf8 = false},
                     {.name = "data/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B.txt", .content = "b"}}),
              "");
    EXPECT_EQ(Check({{.name = "J\xFCrgen.txt",
                      .content = "a",
                      .nameIsUtf8 = false,
                      .madeBy = test_support::ZipHost::Unix}}),
              "");
}

} // namespace
