// The link the application was opened with, on the openings that use it. Whatever the link, a
// page opened from it stays on the service, a leaderboard id taken from it adds no parameter, and
// an opening uses the link up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Quillet/core/session/CCSessionInterfaceEntry.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "tests/Quillet/core/session/InterfaceFakes.h"

namespace {

using quillet::testing::RecordingSession;

void check(bool condition) {
    if (!condition) std::abort();
}

/// The page a host was opened on came from the service's base, and a leaderboard's id is one value.
void checkOpenedPage(const RecordingSession& session, const quillet::testing::FakeHost& host) {
    if (!host.urlString) return;
    const std::string& page = *host.urlString;
    check(page.rfind(session.base, 0) == 0);
    const std::string marker = "gameConfigID=";
    if (host.tabId == "leaderboardtab") {
        const auto id = page.find(marker);
        check(id != std::string::npos);
        check(page.find_first_of("&#?", id + marker.size()) == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    platform::AutoreleasePool pool;
    const std::string link(reinterpret_cast<const char*>(data), size);
    RecordingSession session;
    session.pad = false;
    quillet::testing::RecordingFactory factory;
    quillet::CCSessionInterfaceEntry entry(session, factory);

    for (const char* tab : {"challengestab", "leaderboardtab"}) {
        session.pendingLink = link;
        entry.activateQuilletUIOnTabId(tab);
        check(entry.isQuilletUIActive() && !session.pendingLink);
        checkOpenedPage(session, *factory.hosts.back());
        entry.deactivateQuilletUI();
        check(!entry.isQuilletUIActive());
    }
    session.pendingLink = link;
    entry.activateQuilletUIFromPendingUrl();
    if (entry.isQuilletUIActive()) checkOpenedPage(session, *factory.hosts.back());
    entry.deactivateQuilletUI();
    return 0;
}
