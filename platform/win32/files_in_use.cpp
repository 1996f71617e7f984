#include "platform/files_in_use.h"

#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

#include <restartmanager.h>

#include <algorithm>
#include <array>

namespace platform {
namespace {

// The Restart Manager's functions, from the system's own rstrtmgr.dll, looked up when needed: the
// program's imports name only the system's known DLLs, so that no rstrtmgr.dll beside the program
// can be loaded in its place.
class RestartManager {
public:
    RestartManager()
        : module_(LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)),
          start_(Function<decltype(&RmStartSession)>("RmStartSession")),
          end_(Function<decltype(&RmEndSession)>("RmEndSession")),
          register_(Function<decltype(&RmRegisterResources)>("RmRegisterResources")),
          list_(Function<decltype(&RmGetList)>("RmGetList")) {}

    [[nodiscard]] bool Available() const {
        return start_ != nullptr && end_ != nullptr && register_ != nullptr && list_ != nullptr;
    }

    // The names of the programs that hold the files; nothing when the session fails.
    [[nodiscard]] std::vector<std::string> Holders(const std::vector<std::wstring>& files) const {
        DWORD session = 0;
        std::array<WCHAR, CCH_RM_SESSION_KEY + 1> key{};
        if (start_(&session, 0, key.data()) != ERROR_SUCCESS) {
            return {};
        }
        const Session ended{end_, session};
        std::vector<LPCWSTR> names;
        names.reserve(files.size());
        for (const std::wstring& file : files) {
            names.push_back(file.c_str());
        }
        if (register_(session, static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0,
                      nullptr) != ERROR_SUCCESS) {
            return {};
        }
        return List(session);
    }

private:
    // Ends the session on every way out.
    class Session {
    public:
        Session(decltype(&RmEndSession) end, DWORD handle) : end_(end), handle_(handle) {}
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        Session(Session&&) = delete;
        Session& operator=(Session&&) = delete;
        ~Session() { end_(handle_); }

    private:
        decltype(&RmEndSession) end_;
        DWORD handle_;
    };

    template <class Pointer> Pointer Function(const char* name) const {
        if (!module_) {
            return nullptr;
        }
        // GetProcAddress gives every function the one type FARPROC.
        return reinterpret_cast<Pointer>(
            reinterpret_cast<void*>(GetProcAddress(module_.get(), name)));
    }

    [[nodiscard]] std::vector<std::string> List(DWORD session) const {
        std::vector<RM_PROCESS_INFO> processes;
        UINT needed = 0;
        DWORD result = ERROR_MORE_DATA;
        // The list can grow between two calls.
        while (result == ERROR_MORE_DATA) {
            UINT count = static_cast<UINT>(processes.size());
            DWORD reasons = 0;
            result = list_(session, &needed, &count, processes.data(), &reasons);
            if (result == ERROR_SUCCESS) {
                processes.resize(count);
            } else {
                processes.resize(needed);
            }
        }
        std::vector<std::string> holders;
        if (result == ERROR_SUCCESS) {
            for (const RM_PROCESS_INFO& process : processes) {
                holders.push_back(win32::Narrow(static_cast<const WCHAR*>(process.strAppName)));
            }
        }
        return holders;
    }

    win32::UniqueModule module_;
    decltype(&RmStartSession) start_;
    decltype(&RmEndSession) end_;
    decltype(&RmRegisterResources) register_;
    decltype(&RmGetList) list_;
};

// Whether someone else has the file open: it cannot be opened without sharing it. Opened to be
// written, so that a running program's image counts too; nothing is written.
bool HeldOpen(const std::wstring& file) {
    const win32::UniqueKernelHandle handle =
        win32::OwnFileHandle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle) {
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('\\') + 1);
}

} // namespace

std::vector<std::string> ProgramsUsingFiles(const std::vector<std::string>& paths) {
    std::vector<std::wstring> files;
    files.reserve(paths.size());
    for (const std::string& path : paths) {
        files.push_back(win32::Widen(path));
    }
    std::vector<std::string> holders;
    if (const RestartManager manager; manager.Available() && !files.empty()) {
        holders = manager.Holders(files);
    }
    if (holders.empty()) {
        for (std::size_t index = 0; index < files.size(); ++index) {
            if (HeldOpen(files[index])) {
                holders.push_back(FileName(paths[index]));
            }
        }
    }
    std::ranges::sort(holders);
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return holders;
}

} // namespace platform
