#pragma once

#include "tests/e2e/scenario.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/zip_writer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The directory into which the build installed the program, as the program sees it.
std::string InstalledProgramDirectory();
// The same installation with the program built with the tests' publisher's key.
std::string InstalledKeyedProgramDirectory();

// The bytes of a revision's nightly package as ServePackage serves them.
std::string PackageBytes(int revision);

// The entries of a revision's nightly package: its game, its change log and dataFiles small files
// below data/.
std::vector<test_support::ZipEntry> PackageEntries(int revision, int dataFiles = 0);

// The world of one end-to-end run: a working directory for the installed program, a game
// directory, the three servers on the ports compiled into the program, the program started as a
// process of its own, and the window driver that meets its windows as a user does.
class EndToEndRun {
public:
    // Without a game directory of its own the game directory is the working directory; with one it
    // is gameDirectoryName below it.
    EndToEndRun(bool ownGameDirectory, const std::string& gameDirectoryName);

    // Before the run.
    // The game directory at directory, on another drive say, which this makes; first of all.
    void MoveGameTo(const std::string& directory);
    void InstallGame(const std::string& fixture);
    void WriteSettings(const Settings& settings);
    void OfferRevisions(int nightly, int publicServer);
    void ServePackage(int revision);
    // A whole package whose game the unzip tool cannot unpack.
    void ServeBrokenPackage(int revision);
    // The package with its length announced, its bytes dripping out evenly over duration.
    void ServeSlowPackage(int revision, std::chrono::milliseconds duration);
    // The package with dataFiles small files more, below data\, which take the unzip tool a while.
    void ServePackageWithDataFiles(int revision, int dataFiles);
    // These bytes as the package of revision.
    void ServePackageBytes(int revision, const std::string& bytes);
    // The same, served with an ETag and its ranges as a web server serves them.
    void ServePackageBytesInRanges(int revision, const std::string& bytes);
    // The response head, then a body without end, as the package of revision.
    void ServeEndlessPackage(int revision, const std::string& head);
    // These bytes as the signature published beside the package of revision.
    void ServeSignature(int revision, const std::string& signature);
    // These bytes as the signature published beside the nightly server's revision document; none
    // (404 Not Found) for nothing.
    void ServeRevisionDocumentSignature(const std::optional<std::string>& signature);
    // The record of an unpacking that did not finish, made when revisionBefore was installed.
    void WriteUnfinishedInstallRecord(int revisionBefore);
    // The program runs from a folder of its own, with this unzip.exe beside it, and the real
    // tool beside that as unzip-real.exe when withRealTool.
    void UseUnzipTool(const std::string& unzipExe, bool withRealTool = false);
    // Starts the game in the game directory, as a player would, and keeps it running until
    // StopGame, which ends it as a player closing it would.
    void StartGame();
    void StopGame();
    // The package with a file of random bytes more, so that it is size bytes long, served with an
    // ETag as a server with ranges does; the answer to the first request is cut after cuts[0]
    // bytes of its body, the answer to the second after cuts[1], and so on, the later ones whole.
    void ServeResumablePackage(int revision, std::size_t size,
                               const std::vector<std::size_t>& cuts);
    void PutInCache(const CachedPackage& package);
    // These bytes in the cache under the name of the package.
    void PutBytesInCache(const CachedPackage& package, const std::string& bytes);
    void AnnounceUpdaterVersion(int versionNumber);

    // The run: the run's program (the installed one unless the run set up its own), or the one in
    // programDirectory when given. A second start runs a second program beside the first.
    void StartProgram(const std::string& arguments, const std::string& programDirectory = "");
    // Once the unzip tool has written dataFiles files below data\, ends the last program started
    // and its unzip tool at once, as a power loss would.
    void CutPowerWhenUnpacked(int dataFiles);
    // Waits for the window, ticks and presses as the step says, and returns the lines of texts the
    // window showed when the button was pressed. Throws std::runtime_error when the window or a
    // control of it does not come.
    Lines MeetWindow(const WindowStep& step);
    // Waits for the window and ticks the check box, as a user would.
    void Tick(const std::string& caption, const std::string& checkBox);
    // Waits for the window and types text into the field after the label, as a user would.
    void TypeIn(const std::string& caption, const std::string& label, const std::string& text);
    // Waits for the window (one without a title by a text it shows) and returns, line by line,
    // what a screen reader reads there. Throws std::runtime_error when the window does not come.
    Lines ReadWindow(const std::string& captionOrText);
    // Waits for every program started; the highest exit status.
    std::uint32_t WaitForProgramEnd();
    // Until the package download notice has gone, asks it for an answer every 200 ms; one
    // "answer_ms=N position=P" line each time, with the progress bar's position.
    Lines WatchDownloadNotice();
    // The same for the unzip window.
    Lines WatchUnzipWindow();
    // Presses the download notice's Cancel once its progress bar has moved.
    void CancelDownload();

    // After the run.
    [[nodiscard]] bool RunLogExists() const;
    // The run log's lines; a line break inside an item starts a line too.
    [[nodiscard]] Lines RunLogLines() const;
    [[nodiscard]] Lines SavedSettings() const;
    // Every file and directory below the game directory, relative to it, sorted.
    [[nodiscard]] Lines GameDirectoryEntries() const;
    // The game fixture whose trolvik.exe the game directory holds; empty without one.
    [[nodiscard]] std::string InstalledGame() const;
    // The working directory the game recorded when it was started; waits a while for it.
    [[nodiscard]] std::string WorkingDirectoryOfStartedGame() const;
    [[nodiscard]] std::vector<int> DownloadedPackages() const;
    // What of the package's entries the game directory lacks or holds with other bytes, one line
    // each; empty when it holds every file of the package byte for byte.
    [[nodiscard]] Lines DifferencesFrom(const std::vector<test_support::ZipEntry>& entries) const;
    [[nodiscard]] bool UnfinishedInstallRecordExists() const;
    // Whether any of the three servers was asked anything.
    [[nodiscard]] bool ServersAsked() const;
    // Where each request for a package asked it to begin ("Range: bytes=N-"); -1 for all of it.
    [[nodiscard]] std::vector<long long> PackageRanges() const;

    [[nodiscard]] const std::string& WorkingDirectory() const { return work_.Path(); }
    [[nodiscard]] const std::string& GameDirectory() const { return game_; }
    [[nodiscard]] std::string SettingsPath() const;
    // text with {game}, {work}, {nightly} and {self} filled in.
    [[nodiscard]] std::string Expand(std::string text) const;
    [[nodiscard]] Lines Expand(const Lines& lines) const;

private:
    test_support::ProcessOutput RunDriver(const std::string& arguments) const;
    Lines WatchAnswers(const std::string& caption) const;
    void MakeCacheDirectories() const;

    test_support::TemporaryDirectory work_;
    std::string game_;
    test_support::LoopbackHttpServer nightly_;
    test_support::LoopbackHttpServer public_;
    test_support::LoopbackHttpServer self_;
    std::string programDirectory_;
    std::vector<std::unique_ptr<test_support::BackgroundProcess>> programs_;
    std::unique_ptr<test_support::BackgroundProcess> gameProcess_;
};

} // namespace e2e
