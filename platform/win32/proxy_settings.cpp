/*
 * Reads the proxy settings of the current user and of the machine through WinHTTP, and asks a
 * proxy script which proxies serve a URL. The two readers call WinHTTP directly. The script
 * question blocks while a script is found, fetched and run, so it gets a thread of its own:
 * AskProxyScript shares a ScriptQuestion with that thread, which writes the answer before it sets
 * the event, and reads the answer only after the event.
 */
#include "platform/proxy_settings.h"

#include "platform/win32/scoped_handles.h"
#include "platform/win32/unjoined_thread.h"
#include "platform/win32/wide_text.h"

#include <memory>

#include <windows.h>
#include <winhttp.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Takes a text that WinHTTP allocated for its caller, and frees it.
std::string TakeText(LPWSTR text) {
    // WinHTTP leaves a field null when it has no value for it, so callers pass fields on unchecked
    // and get an empty text.
    if (text == nullptr) {
        return {};
    }
    std::string narrow = win32::Narrow(text);
    GlobalFree(text);
    return narrow;
}

struct SessionRelease {
    void operator()(HINTERNET session) const noexcept { WinHttpCloseHandle(session); }
};

// One resolution, shared by the thread that makes it and the exchange that waits for its answer;
// whichever lets go of it last frees it.
struct ScriptQuestion {
    // Holds its own texts, so the thread can still read them after AskProxyScript has returned.
    ScriptQuestion(std::wstring address, std::wstring script)
        : url(std::move(address)), scriptUrl(std::move(script)),
          answered(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

    const std::wstring url;
    const std::wstring scriptUrl;
    const win32::UniqueKernelHandle answered; // set once answer holds the script's answer
    ProxyScriptAnswer answer;
};

void Ask(ScriptQuestion& question) {
    const std::unique_ptr<void, SessionRelease> session(
        WinHttpOpen(L"Trolvik Auto Update", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                    WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        return;
    }
    WINHTTP_AUTOPROXY_OPTIONS options{};
    // Without a script address WinHTTP searches the network for one; with an address, only that
    // script is asked.
    if (question.scriptUrl.empty()) {
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    } else {
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = question.scriptUrl.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    if (WinHttpGetProxyForUrl(session.get(), question.url.c_str(), &options, &info) == FALSE) {
        return;
    }
    question.answer.answered = true;
    question.answer.proxyList = TakeText(info.lpszProxy);
    // Called only to free the text; the bypass list is not part of the answer.
    TakeText(info.lpszProxyBypass);
    // An answer without a named proxy means a direct connection: answered stays true and the list
    // is empty, unlike a failure, which returns before answered is set.
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
        question.answer.proxyList.clear();
    }
}

} // namespace

std::optional<ProxySettings> CurrentUserProxySettings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (WinHttpGetIEProxyConfigForCurrentUser(&config) == FALSE) {
        return std::nullopt;
    }
    return ProxySettings{.autoDetect = config.fAutoDetect != FALSE,
                         .scriptUrl = TakeText(config.lpszAutoConfigUrl),
                         .proxyList = TakeText(config.lpszProxy),
                         .bypassList = TakeText(config.lpszProxyBypass)};
}

std::optional<ProxySettings> MachineProxySettings() {
    WINHTTP_PROXY_INFO info{};
    if (WinHttpGetDefaultProxyConfiguration(&info) == FALSE) {
        return std::nullopt;
    }
    ProxySettings settings{.autoDetect = false,
                           .scriptUrl = {},
                           .proxyList = TakeText(info.lpszProxy),
                           .bypassList = TakeText(info.lpszProxyBypass)};
    // Checked only after both texts went through TakeText, so they are freed on this way out too.
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || settings.proxyList.empty()) {
        return std::nullopt;
    }
    return settings;
}

ProxyScriptAnswer AskProxyScript(const std::string& url, const std::string& scriptUrl,
                                 std::chrono::milliseconds limit, const StopSignal& stop) {
    const auto question = std::make_shared<ScriptQuestion>(
        win32::Widen(url), scriptUrl.empty() ? std::wstring() : win32::Widen(scriptUrl));
    // The event is set even when Ask returns early, so a failure ends the wait at once instead of
    // using up the limit.
    if (!question->answered || !win32::StartUnjoinedThread([question] {
            Ask(*question);
            SetEvent(question->answered.get());
        })) {
        return {};
    }
    if (!win32::AwaitAnswer(question->answered.get(), Clock::now() + limit, stop)) {
        return {};
    }
    return question->answer;
}

} // namespace platform
