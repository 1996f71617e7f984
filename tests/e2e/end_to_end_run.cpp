#include "tests/e2e/end_to_end_run.h"

#include "lookup/server_addresses.h"
#include "tests/support/compiled_in_servers.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace e2e {
namespace {

using test_support::Reply;

// From the last window to the end: the game's start alone keeps the program two seconds.
constexpr std::uint32_t kProgramTimeoutMilliseconds = 45000;
// How long the driver waits for a window; a download and the unpacking come before some.
constexpr const char* kWindowTimeoutSeconds = "40";
// Longer than the 40 seconds the driver may wait for a window, which leaves it 20 seconds for its
// work after a late window. Watching a window takes place within this limit too.
constexpr std::uint32_t kDriverTimeoutMilliseconds = 60000;
// Bounds the wait for the record file in WorkingDirectoryOfStartedGame.
constexpr auto kGameStartTimeout = std::chrono::seconds(10);
// Bounds the polling in CutPowerWhenUnpacked, counted from that call and not from the program's
// start.
constexpr auto kUnpackingTimeout = std::chrono::seconds(60);

// The names InstalledGame can answer with. A fixture that is not listed here is reported as an
// unknown game even when its bytes are installed unchanged.
constexpr std::array<const char*, 4> kGameFixtures{"r987", "r988", "r990", "unreadable"};

std::string GameFixture(const std::string& name) {
    return test_support::WindowsPathOfHostPath(std::string(TRVKAU_GAME_FIXTURES_DIR) + "/" + name +
                                               "/trolvik.exe");
}

// The fixture of a revision's game, "r987" for 987.
std::string RevisionGame(int revision) {
    std::string name = "r";
    name += std::to_string(revision);
    return name;
}

// The nightly package of a revision (PackageEntries), with a file of fillerBytes random bytes more
// when given. With gameUnknownMethod the package is whole, but the unzip tool cannot unpack its
// game.
std::string PackageOf(int revision, bool gameUnknownMethod = false, int dataFiles = 0,
                      std::size_t fillerBytes = 0) {
    // Needs a fixture for the revision, because the entries hold the real bytes of that revision's
    // game.
    std::vector<test_support::ZipEntry> entries = PackageEntries(revision, dataFiles);
    if (gameUnknownMethod) {
        // PackageEntries puts trolvik.exe first, so front() is the game. Another order there would
        // mark the wrong entry.
        entries.front().unsupportedMethod = test_support::kWavPack;
    }
    if (fillerBytes > 0) {
        entries.push_back({"data/filler.bin", test_support::RandomBytes(
                                                  fillerBytes, static_cast<unsigned>(revision))});
    }
    return test_support::MakeZip(entries);
}

// Adds the quotes and escapes nothing, so the text must hold no double quote itself. An empty text
// becomes a pair of quotes, which still reaches the driver as an argument.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The search goes on behind the inserted value, so a value that contains its own placeholder is
// not expanded again and the loop ends. The placeholder must not be empty, since an empty one is
// found at every position.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// Strict on purpose of the check: bytes after the last CR LF throw, so a half-written line cannot
// pass as a whole one. Empty input gives no lines, and an empty line between two CR LF is kept as
// an empty string.
Lines SplitCrLf(const std::string& bytes) {
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            throw std::runtime_error("the last line has no CR LF: " + bytes.substr(start));
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The driver prints "[caption]", then every line of the window's texts indented by two spaces.
Lines ShownTexts(const std::string& output) {
    Lines lines;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        // Output without a final newline still yields its last line: end becomes the size, and
        // start then moves past it, which ends the loop.
        end = end == std::string::npos ? output.size() : end;
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The caption line and blank lines have no indent and drop out here. Only the first two
        // spaces are removed, so a text that begins with spaces of its own keeps them.
        if (line.starts_with("  ")) {
            lines.push_back(line.substr(2));
        }
        start = end + 1;
    }
    return lines;
}

// Gives the revision a package request asks for, or -1 for another request. A request that begins
// "GET /win32/TRVK-win32-nightly-r990.zip" gives 990, because std::stoi stops at the first
// character that is no digit; it throws if no digit follows the prefix.
int RevisionOfPackageRequest(const std::string& request) {
    const std::string prefix = "GET /win32/TRVK-win32-nightly-r";
    // Only the first line is searched for the signature's ending, so a header with the same text
    // cannot hide a package request. The view points into request and copies nothing.
    const std::string_view requestLine = std::string_view(request).substr(0, request.find('\r'));
    // The signature published beside a package is no package.
    if (!request.starts_with(prefix) || requestLine.find(".zip.sig ") != std::string_view::npos) {
        return -1;
    }
    return std::stoi(request.substr(prefix.size()));
}

// std::filesystem converts a narrow path by rules of its own, not by the process code page, which
// is UTF-8 here like the program's; the UTF-8 forms say what the bytes are.
std::filesystem::path Utf8Path(const std::string& text) {
    return {std::u8string(text.begin(), text.end())};
}

std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

// The game has to stay the first entry, as PackageOf alters the front one. Data files are numbered
// from 1 and each holds 4096 bytes, so a package made with dataFiles 2000 unpacks to 2000 files in
// "data", the number CutPowerWhenUnpacked counts up to.
std::vector<test_support::ZipEntry> PackageEntries(int revision, int dataFiles) {
    std::vector<test_support::ZipEntry> entries{
        {"trolvik.exe", test_support::ReadFileBytes(GameFixture(RevisionGame(revision)))},
        {"changes.log", ChangeLogOf(revision)}};
    for (int file = 1; file <= dataFiles; ++file) {
        entries.push_back({"data/" + std::to_string(file) + ".bin", std::string(4096, 'd')});
    }
    return entries;
}

std::string PackageBytes(int revision) {
    return PackageOf(revision);
}

std::string InstalledProgramDirectory() {
    return test_support::WindowsPathOfHostPath(TRVKAU_INSTALLED_PROGRAM_DIR);
}

std::string InstalledKeyedProgramDirectory() {
    return test_support::WindowsPathOfHostPath(TRVKAU_INSTALLED_KEYED_PROGRAM_DIR);
}

// The initialiser of game_ uses work_, so work_ must be declared before it in the class. Without a
// game directory of its own the game shares the work directory with the settings file, which then
// shows up in GameDirectoryEntries. The servers take the ports of the compiled-in addresses, which
// is how the program reaches them without being told.
EndToEndRun::EndToEndRun(bool ownGameDirectory, const std::string& gameDirectoryName)
    : game_(ownGameDirectory ? work_ / gameDirectoryName : work_.Path()),
      nightly_(test_support::CompiledInPort(server_addresses::kNightlyServer)),
      public_(test_support::CompiledInPort(server_addresses::kPublicServer)),
      self_(test_support::CompiledInPort(server_addresses::kSelfServer)),
      programDirectory_(InstalledProgramDirectory()) {
    if (ownGameDirectory) {
        test_support::MakeDirectory(game_);
    }
}

// Only changes where later steps look and write; files already installed stay in the old
// directory. Call it before InstallGame, the cache methods and WriteSettings.
void EndToEndRun::MoveGameTo(const std::string& directory) {
    game_ = directory;
    test_support::MakeDirectory(game_);
}

void EndToEndRun::InstallGame(const std::string& fixture) {
    test_support::WriteFileBytes(game_ + "\\trolvik.exe",
                                 test_support::ReadFileBytes(GameFixture(fixture)));
    // The number behind the "r" selects the change log, 987 for "r987". The fixture "unreadable"
    // begins with another letter and gets no changes.log; a further name that begins with "r" must
    // go on with digits, or std::stoi throws.
    if (fixture.starts_with("r")) {
        test_support::WriteFileBytes(game_ + "\\changes.log",
                                     ChangeLogOf(std::stoi(fixture.substr(1))));
    }
}

void EndToEndRun::WriteSettings(const Settings& settings) {
    test_support::WriteFileBytes(
        SettingsPath(), test_support::CrLfLines(SettingsFileLines(settings, GameDirectory())));
}

// The two servers publish their revision under different paths, and each document is the bare
// number with a newline.
void EndToEndRun::OfferRevisions(int nightly, int publicServer) {
    nightly_.Serve("/devs/rev", Reply::Document(std::to_string(nightly) + "\n"));
    public_.Serve("/rev", Reply::Document(std::to_string(publicServer) + "\n"));
}

void EndToEndRun::ServePackage(int revision) {
    nightly_.Serve("/win32/" + PackageName(revision), Reply::Document(PackageOf(revision)));
}

void EndToEndRun::ServeBrokenPackage(int revision) {
    nightly_.Serve("/win32/" + PackageName(revision), Reply::Document(PackageOf(revision, true)));
}

// Sends the headers at once and the body in at most 50 pieces, with a pause of a fiftieth of the
// duration for each: 100 ms for five seconds. Content-Length gives the full size from the start,
// so the client can work out its progress.
void EndToEndRun::ServeSlowPackage(int revision, std::chrono::milliseconds duration) {
    constexpr std::size_t kPieces = 50;
    const std::string package = PackageOf(revision);
    Reply reply;
    reply.steps.push_back(
        {{}, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) + "\r\n\r\n"});
    // Rounded up, so that there are never more than 50 pieces: 1001 bytes make pieces of 21 and 48
    // steps, while rounding down to 20 would make 51. It also keeps the size above zero for a tiny
    // package, without which the loop would not advance.
    const std::size_t pieceSize = (package.size() + kPieces - 1) / kPieces;
    for (std::size_t at = 0; at < package.size(); at += pieceSize) {
        reply.steps.push_back({duration / kPieces, package.substr(at, pieceSize)});
    }
    nightly_.Serve("/win32/" + PackageName(revision), reply);
}

void EndToEndRun::ServePackageWithDataFiles(int revision, int dataFiles) {
    ServePackageBytes(revision, PackageOf(revision, false, dataFiles));
}

// Queues one answer for each cut that breaks off after that many bytes, then one that is complete.
// Cuts of 1000 and 5000 make three answers. The size must be larger than the plain package with
// the filler's headers, because the subtraction is unsigned and would wrap around.
void EndToEndRun::ServeResumablePackage(int revision, std::size_t size,
                                        const std::vector<std::size_t>& cuts) {
    // The header size is measured with a filler of one byte. If the plain package has 10000 bytes
    // and the one with that filler 10130, the headers take 129, and a size of 50000 needs 50000 -
    // 10000 - 129 = 39871 bytes of filler.
    const std::size_t unpadded = PackageOf(revision).size();
    // The filler's entry headers take some bytes of their own.
    const std::size_t headers = PackageOf(revision, false, 0, 1).size() - unpadded - 1;
    const std::string package = PackageOf(revision, false, 0, size - unpadded - headers);
    // The quotes belong to the HTTP entity tag. Each answer carries the same tag, which tells a
    // client that the rest it asks for belongs to the part it has.
    const std::string etag = "\"r" + std::to_string(revision) + "\"";
    std::vector<test_support::Handler> answers;
    for (const std::size_t cut : cuts) {
        answers.push_back(test_support::WithRangesBrokenAfter(package, etag, cut));
    }
    answers.push_back(test_support::WithRanges(package, etag));
    nightly_.Serve("/win32/" + PackageName(revision), test_support::InTurn(answers));
}

// The tag depends on the revision alone, so different bytes served for the same revision carry the
// same tag.
void EndToEndRun::ServePackageBytesInRanges(int revision, const std::string& bytes) {
    nightly_.Serve("/win32/" + PackageName(revision),
                   test_support::WithByteRanges(bytes, "\"r" + std::to_string(revision) + "\""));
}

void EndToEndRun::ServePackageBytes(int revision, const std::string& bytes) {
    nightly_.Serve("/win32/" + PackageName(revision), Reply::Document(bytes));
}

// The head is sent as given and must bring its own status line and headers. One block of 64 KiB is
// repeated after it, so the endless body needs no growing memory here.
void EndToEndRun::ServeEndlessPackage(int revision, const std::string& head) {
    Reply endless = Reply::Raw(head);
    endless.repeatedForEver = test_support::RandomBytes(std::size_t{64} * 1024, 7);
    nightly_.Serve("/win32/" + PackageName(revision), endless);
}

void EndToEndRun::ServeSignature(int revision, const std::string& signature) {
    nightly_.Serve("/win32/" + PackageName(revision) + ".sig", Reply::Document(signature));
}

// No value means an explicit 404 with an empty body, so the client sees a missing signature and
// not a broken connection.
void EndToEndRun::ServeRevisionDocumentSignature(const std::optional<std::string>& signature) {
    nightly_.Serve("/devs/rev.sig",
                   signature ? Reply::Document(*signature)
                             : Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
}

void EndToEndRun::WriteUnfinishedInstallRecord(int revisionBefore) {
    // The record lies inside the cache directory, and a file cannot be created in a directory that
    // does not exist.
    MakeCacheDirectories();
    test_support::WriteFileBytes(game_ + "\\AutoUpdateCache\\unfinished_install.txt",
                                 std::to_string(revisionBefore) + "\r\n");
}

// Builds a second program directory with the given tool in place of unzip.exe and makes it the
// default for later StartProgram calls; a program already running is not affected. With the real
// tool beside it as unzip-real.exe, the replacement can hand work on to it.
void EndToEndRun::UseUnzipTool(const std::string& unzipExe, bool withRealTool) {
    programDirectory_ = work_ / "program";
    test_support::MakeDirectory(programDirectory_);
    if (withRealTool) {
        test_support::WriteFileBytes(
            programDirectory_ + "\\unzip-real.exe",
            test_support::ReadFileBytes(InstalledProgramDirectory() + "\\unzip.exe"));
    }
    // The program is copied from InstalledProgramDirectory() because programDirectory_ already
    // names the new, still incomplete directory.
    for (const char* file : {"TrolvikAutoUpdate.exe", "unzip.exe"}) {
        test_support::WriteFileBytes(
            programDirectory_ + "\\" + file,
            test_support::ReadFileBytes(std::string(file) == "unzip.exe"
                                            ? unzipExe
                                            : InstalledProgramDirectory() + "\\" + file));
    }
}

// Needs an installed game. While it runs, Windows keeps its trolvik.exe from being overwritten,
// and it runs until StopGame.
void EndToEndRun::StartGame() {
    const std::string game = game_ + "\\trolvik.exe";
    gameProcess_ = std::make_unique<test_support::BackgroundProcess>(
        game, Quoted(game) + " --keep-running", game_);
}

// Requires a StartGame before it, since the pointer is used unchecked.
void EndToEndRun::StopGame() {
    gameProcess_->Kill();
    gameProcess_.reset();
}

// The root comes first because the other two lie in it. Existing directories are skipped, so each
// method that fills the cache can call this again.
void EndToEndRun::MakeCacheDirectories() const {
    const std::string root = game_ + "\\AutoUpdateCache";
    for (const std::string& directory :
         {root, root + "\\LastNightly", root + "\\CoopPublicServer"}) {
        if (!test_support::PathExists(directory)) {
            test_support::MakeDirectory(directory);
        }
    }
}

void EndToEndRun::PutInCache(const CachedPackage& package) {
    PutBytesInCache(package, PackageOf(package.revision));
}

// The cache named in package must be one of the two subdirectories made here, LastNightly or
// CoopPublicServer. The file gets the same name as on the server, whatever its bytes are.
void EndToEndRun::PutBytesInCache(const CachedPackage& package, const std::string& bytes) {
    MakeCacheDirectories();
    test_support::WriteFileBytes(game_ + "\\AutoUpdateCache\\" + package.cache + "\\" +
                                     PackageName(package.revision),
                                 bytes);
}

// The document is a row of fields that each end in a bar: name, number, download address. Version
// 4 is announced as "Trolvik Auto Update 1.2", version 3 or lower as 1.1.
void EndToEndRun::AnnounceUpdaterVersion(int versionNumber) {
    const std::string name =
        versionNumber > 3 ? "Trolvik Auto Update 1.2" : "Trolvik Auto Update 1.1";
    self_.Serve("/trvkau/AUServer/SelfUpdate/",
                Reply::Document(name + "|" + std::to_string(versionNumber) + "|" +
                                std::string(server_addresses::kSelfServer) + "/download/|"));
}

// Returns while the program still runs and adds it to programs_, so a test can have several at
// once. A directory passed in goes before programDirectory_. The arguments are appended unquoted,
// so one string can carry several.
void EndToEndRun::StartProgram(const std::string& arguments, const std::string& programDirectory) {
    const std::string program = (programDirectory.empty() ? programDirectory_ : programDirectory) +
                                "\\TrolvikAutoUpdate.exe";
    programs_.push_back(std::make_unique<test_support::BackgroundProcess>(
        program, Quoted(program) + (arguments.empty() ? "" : " " + arguments), WorkingDirectory()));
}

test_support::ProcessOutput EndToEndRun::RunDriver(const std::string& arguments) const {
    const std::string driver = test_support::WindowsPathOfHostPath(TRVKAU_WINDOW_DRIVER_FILE);
    test_support::ProcessOutput result = test_support::RunProcessCapturingOutput(
        driver, Quoted(driver) + " " + arguments, WorkingDirectory(), kDriverTimeoutMilliseconds);
    // A failed driver run becomes an exception with its output, so callers can use the result
    // without checking a status, and a test stops at the window that went wrong.
    if (result.exitStatus != 0) {
        throw std::runtime_error("window_driver " + arguments + " failed:\n" + result.output);
    }
    return result;
}

Lines EndToEndRun::MeetWindow(const WindowStep& step) {
    // The box must be ticked before the button is pressed, because the press may close the window.
    // Each is a driver run of its own with its own wait.
    if (!step.tick.empty()) {
        Tick(step.caption, step.tick);
    }
    return ShownTexts(RunDriver("press " + Quoted(step.caption) + " " + Quoted(step.button) + " " +
                                kWindowTimeoutSeconds)
                          .output);
}

void EndToEndRun::Tick(const std::string& caption, const std::string& checkBox) {
    RunDriver("tick " + Quoted(caption) + " " + Quoted(checkBox) + " " + kWindowTimeoutSeconds);
}

void EndToEndRun::TypeIn(const std::string& caption, const std::string& label,
                         const std::string& text) {
    RunDriver("type " + Quoted(caption) + " " + Quoted(label) + " " + Quoted(text) + " " +
              kWindowTimeoutSeconds);
}

Lines EndToEndRun::ReadWindow(const std::string& captionOrText) {
    return ShownTexts(
        RunDriver("read " + Quoted(captionOrText) + " " + kWindowTimeoutSeconds).output);
}

// Waits for the programs in the order they were started and returns the highest exit status, so 0
// means that each ended with 0. The time limit applies to each program anew. With no program in
// the list the result is 0 at once.
std::uint32_t EndToEndRun::WaitForProgramEnd() {
    std::uint32_t status = 0;
    for (const auto& program : programs_) {
        status = std::max(status, program->WaitForExit(kProgramTimeoutMilliseconds));
    }
    return status;
}

// Kills the last started program and its tool once "data" holds dataFiles entries. The number must
// match the served package, and the directory must not hold files from before, which would count
// as unpacked.
void EndToEndRun::CutPowerWhenUnpacked(int dataFiles) {
    const std::filesystem::path data = Utf8Path(game_ + "\\data");
    const auto deadline = std::chrono::steady_clock::now() + kUnpackingTimeout;
    // Uses the error-code forms, since the directory is missing at first and changes while it is
    // read. A missing directory counts as 0, and one that cannot be opened gives the end iterator,
    // which is 0 as well.
    const auto unpacked = [&data] {
        std::error_code error;
        return std::filesystem::exists(data, error)
                   ? std::distance(std::filesystem::directory_iterator(data, error),
                                   std::filesystem::directory_iterator())
                   : 0;
    };
    while (unpacked() < dataFiles) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the unzip tool did not unpack " + std::to_string(dataFiles) +
                                     " files in time");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The program first, so that it cannot see its tool end; then at once the tool.
    const std::vector<std::uint32_t> tools = test_support::ChildProcessIds(programs_.back()->Id());
    programs_.back()->Kill();
    for (const std::uint32_t tool : tools) {
        test_support::KillProcess(tool);
    }
    // Taken off the list so that WaitForProgramEnd does not mix the killed program's status into
    // that of a run started afterwards.
    programs_.pop_back();
}

Lines EndToEndRun::WatchDownloadNotice() {
    // The notice has no caption; the driver knows it by its progress bar.
    return WatchAnswers("");
}

Lines EndToEndRun::WatchUnzipWindow() {
    return WatchAnswers("Unzip");
}

// Returns the driver's samples in the order printed, without line ends, and drops its other
// output. The tests parse them as "answer_ms=3 position=40", so the driver and that format must
// change together.
Lines EndToEndRun::WatchAnswers(const std::string& caption) const {
    const std::string output =
        RunDriver("progress " + Quoted(caption) + " " + kWindowTimeoutSeconds).output;
    Lines samples;
    std::size_t start = 0;
    while (start < output.size()) {
        // std::string::npos is the largest value of its type, so the minimum is the output's size
        // when the last line has no newline.
        const auto end = std::min(output.find('\n', start), output.size());
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("answer_ms=")) {
            samples.push_back(line);
        }
        start = end + 1;
    }
    return samples;
}

// The empty caption selects the download notice, as in WatchDownloadNotice. This returns when the
// driver is done, not when the program has ended, so WaitForProgramEnd has to follow before files
// are checked.
void EndToEndRun::CancelDownload() {
    RunDriver(std::string("cancel \"\" ") + kWindowTimeoutSeconds);
}

bool EndToEndRun::RunLogExists() const {
    return test_support::PathExists(game_ + "\\TrolvikAutoUpdate.log");
}

// Throws if the log's last line is unfinished, so read it after the program has ended.
Lines EndToEndRun::RunLogLines() const {
    return SplitCrLf(test_support::ReadFileBytes(game_ + "\\TrolvikAutoUpdate.log"));
}

Lines EndToEndRun::SavedSettings() const {
    return test_support::NonEmptyCrLfLines(SettingsPath());
}

// Lists files and directories at every depth, relative to the game directory; a directory ends in
// a backslash, as in "AutoUpdateCache\LastNightly\".
Lines EndToEndRun::GameDirectoryEntries() const {
    Lines entries;
    const std::filesystem::path game = Utf8Path(game_);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        std::string relative = Utf8Text(std::filesystem::relative(entry.path(), game));
        if (entry.is_directory()) {
            relative += "\\";
        }
        entries.push_back(relative);
    }
    // The file system gives no fixed order. Sorting by bytes puts capitals first,
    // "TrolvikAutoUpdate.log" before "changes.log", and an expected list must be sorted the same
    // way.
    std::ranges::sort(entries);
    return entries;
}

// Identifies the game by comparing its bytes with each fixture, not by its change log or the name
// of a package. An empty result means no trolvik.exe is there.
std::string EndToEndRun::InstalledGame() const {
    const std::string path = game_ + "\\trolvik.exe";
    if (!test_support::PathExists(path)) {
        return "";
    }
    const std::string installed = test_support::ReadFileBytes(path);
    for (const char* fixture : kGameFixtures) {
        if (installed == test_support::ReadFileBytes(GameFixture(fixture))) {
            return fixture;
        }
    }
    return "an unknown trolvik.exe";
}

// Polls because the game writes its record some time after the updater has started it. The loop
// ends on the file or on the deadline, so the file is looked for once more, and the result is
// empty if it never came.
std::string EndToEndRun::WorkingDirectoryOfStartedGame() const {
    const std::string record = game_ + "\\working_directory.txt";
    const auto deadline = std::chrono::steady_clock::now() + kGameStartTimeout;
    while (!test_support::PathExists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return test_support::PathExists(record) ? test_support::ReadFileBytes(record) : "";
}

// Checks only the given entries, so additional files in the game directory go unnoticed; an empty
// result means each entry is there with the same bytes. Zip names use "/", so "data/1.bin" is
// looked up and reported as "data\1.bin".
Lines EndToEndRun::DifferencesFrom(const std::vector<test_support::ZipEntry>& entries) const {
    Lines differences;
    for (const test_support::ZipEntry& entry : entries) {
        std::string path = entry.name;
        std::ranges::replace(path, '/', '\\');
        const std::string file = game_ + "\\" + path;
        if (!test_support::PathExists(file)) {
            differences.push_back(path + " is missing");
        } else if (test_support::ReadFileBytes(file) != entry.content) {
            differences.push_back(path + " differs");
        }
    }
    return differences;
}

bool EndToEndRun::UnfinishedInstallRecordExists() const {
    return test_support::PathExists(game_ + "\\AutoUpdateCache\\unfinished_install.txt");
}

// One element for each package request in the order received, so a download that broke off and was
// taken up again appears twice, as 990, 990. Requests for signatures do not count.
std::vector<int> EndToEndRun::DownloadedPackages() const {
    std::vector<int> revisions;
    for (const std::string& request : nightly_.Requests()) {
        if (const int revision = RevisionOfPackageRequest(request); revision >= 0) {
            revisions.push_back(revision);
        }
    }
    return revisions;
}

// Counts requests of every kind, signatures and revision documents included, on the three servers.
bool EndToEndRun::ServersAsked() const {
    return !nightly_.Requests().empty() || !public_.Requests().empty() || !self_.Requests().empty();
}

// Runs parallel to DownloadedPackages: one element for each package request. A request without a
// range gives -1, which stays distinct from a range that starts at 0; a full request followed by
// one from byte 1000 gives -1, 1000.
std::vector<long long> EndToEndRun::PackageRanges() const {
    std::vector<long long> ranges;
    for (const std::string& request : nightly_.Requests()) {
        if (RevisionOfPackageRequest(request) >= 0) {
            const std::optional<std::size_t> start = test_support::RangeStart(request);
            ranges.push_back(start ? static_cast<long long>(*start) : -1);
        }
    }
    return ranges;
}

std::string EndToEndRun::SettingsPath() const {
    return work_ / "TrolvikAutoUpdate.ini";
}

// Works on its own copy, so the caller's text stays as it is. The directories are filled in as
// they are at the time of the call, so after MoveGameTo "{game}" stands for the new one.
std::string EndToEndRun::Expand(std::string text) const {
    ReplaceAll(text, "{game}", game_);
    ReplaceAll(text, "{work}", work_.Path());
    ReplaceAll(text, "{nightly}", std::string(server_addresses::kNightlyServer));
    ReplaceAll(text, "{self}", std::string(server_addresses::kSelfServer));
    return text;
}

Lines EndToEndRun::Expand(const Lines& lines) const {
    Lines expanded;
    for (const std::string& line : lines) {
        expanded.push_back(Expand(line));
    }
    return expanded;
}

} // namespace e2e
