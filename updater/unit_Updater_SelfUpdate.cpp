#include "updater/unit_Updater.h"

#include "lookup/proxy_routes.h"
#include "lookup/remote_documents.h"
#include "platform/text_rules.h"
#include "updater/unit_QuitException.h"

namespace {

std::string NewVersionMessage(const std::string& title, const std::string& name,
                              const std::string& url) {
    // The name and the address are the web space's texts: a line break of theirs would pass for
    // one of the message.
    return "A new version \"" + text::EscapeControlCharacters(name) + "\" is available. While " +
           title +
           " can update Trolvik nightlies it can not update itself. So you need to manually "
           "download and upgrade to the new version.\r\n\r\n" +
           text::EscapeControlCharacters(url) +
           "\r\n\r\n(hint: the text is selectable so you can copy the URL)";
}

} // namespace

void TUpdater::CheckForNewUpdaterVersion() {
    // Every update run, from the command line or the configuration window, begins here: the
    // system's proxy settings are read again, and the run log names the proxies this run meets.
    FProxySignIn.emplace(FFrontEnd, FProxyCredentialStore);
    StartProxyRun(&*FProxySignIn);
    if (!FCheckForSelfUpdates) {
        return;
    }
    SelfUpdateInfo info;
    bool quit = false;
    // A missing, unreachable or malformed document, and a notice that fails, must never hold up
    // the update that follows: whatever goes wrong here is dropped.
    try {
        FFrontEnd.RunInBackground([&](const platform::StopSignal& stop) {
            info = FetchSelfUpdateInfo(FServers.self, stop);
        });
        if (info.number > FUpdaterVersionNumber) {
            bool stopChecking = false;
            FFrontEnd.ShowNewUpdaterVersion(NewVersionMessage(Title(), info.name, info.url),
                                            "New version of Trolvik Auto Update", stopChecking,
                                            quit);
            FCheckForSelfUpdates = !stopChecking;
        }
    } catch (const EQuitException&) {
        // The user cancelled a proxy's sign-in: that ends the run.
        throw;
    } catch (...) {
        // Dropped on purpose, see above.
    }
    if (quit) {
        throw EQuitException("User requested the program to quit because there is a newer "
                             "version of the program available.");
    }
}
