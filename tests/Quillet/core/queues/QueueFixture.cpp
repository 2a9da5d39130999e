/*
 * Implements the queue test fixture and a notification listener. The fixture's constructor swaps
 * process-wide state for each test: a manual clock on the main run loop, a temporary documents
 * folder, a fresh cookie store and the scripted session as the session link. The destructor
 * releases the shared fetch manager, data store and cookie store, then restores the documents path
 * and clock. An exchange creates a null post, starts it with a delegate that records its finishing
 * status, and spins the main loop until that status arrives.
 */
#include "tests/Quillet/core/queues/QueueFixture.h"

#include <filesystem>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"

namespace quillet::testing {

// The lambda captures this, so the destructor must remove the observer before the object goes
// away.
FetchNotifications::FetchNotifications(const std::string& name) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [this, name](const platform::Notification& notification) {
            EXPECT_EQ(notification.userInfo["url"].stringValue(), name);
            // waspost counts as true only when it is exactly "YES".
            heard_.push_back({notification.userInfo["status"].intValue(),
                              notification.userInfo["waspost"].stringValue() == "YES"});
        });
}

FetchNotifications::~FetchNotifications() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<int> FetchNotifications::statuses() const {
    std::vector<int> statuses;
    for (const Heard& heard : heard_) statuses.push_back(heard.status);
    return statuses;
}

// The old documents path is read here, before the body replaces it, so the destructor can put it
// back.
QueueFixture::QueueFixture() : previousDocuments_(platform::FileLocations::documentsPath()) {
    platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(0));
    platform::FileLocations::setDocumentsPath(documents_.path().string());
    // Dropping the shared cookie store keeps cookies of an earlier test out of this one.
    platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    session_->base = service_.baseURL();
    CCAbstractServerData::setSessionLink(session_);
}

QueueFixture::~QueueFixture() {
    CCFetchManager::releaseSharedInstance();
    CCDataStore::releaseSharedInstance();
    platform::net::HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    CCAbstractServerData::setSessionLink(nullptr);
    platform::FileLocations::setDocumentsPath(previousDocuments_);
    platform::RunLoop::main().setClock(nullptr);
}

bool QueueFixture::runUntil(const std::function<bool()>& condition) {
    return platform::RunLoop::main().runUntil(condition, 30);
}

void QueueFixture::runFor(double seconds) { platform::RunLoop::main().runFor(seconds); }

int QueueFixture::exchangeStatus(const std::string& path, bool post) {
    StatusRecorder& recorder = statusRecorder_;
    // Clearing the single recorder first keeps an earlier exchange's status from ending this wait.
    recorder.status.reset();
    platform::Ref<CCNullPost> data = platform::Ref<CCNullPost>::adopt(new CCNullPost);
    data->initWithUrl(parsedServiceURL(path));
    post ? data->initiatePostWithDelegate(&recorder) : data->initiateGetWithDelegate(&recorder);
    EXPECT_TRUE(runUntil([&] { return recorder.status.has_value(); }));
    return recorder.status.value_or(-1);
}

platform::net::URL QueueFixture::parsedServiceURL(const std::string& path) const {
    // The parse result is dereferenced unchecked, so the path must form a URL that parses.
    return *platform::net::URL::parse(serviceURL(path));
}

bool QueueFixture::hasFile(const std::string& name) const {
    return std::filesystem::exists(documents_.path() / name);
}

std::string QueueFixture::envelope(const std::string& type, const std::string& data) {
    // For example envelope("t", "{}") gives
    // {"meta":{"type":"t","timestamp":1700000000},"data":{}}; data must already be JSON text.
    return R"({"meta":{"type":")" + type + R"(","timestamp":1700000000},"data":)" + data + "}";
}

}  // namespace quillet::testing
