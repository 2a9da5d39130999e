/*
 * Base of every server document. It decodes and encodes the JSON envelope, made of a "meta"
 * member, a "data" member and an optional "internal" member. It runs one HTTP exchange at a time
 * through a URLConnection and reports the outcome to its HTTP delegate. It archives itself as that
 * envelope, plus the raw bytes for images. serverDataFromUpdatedData turns a received answer into
 * a new document of the type its meta names, except for image documents (type 3), which keep their
 * bytes and read only the image header until a page decodes them under its budget. The session
 * link is one process-wide object, guarded by a lock and replaced through setSessionLink.
 */
#include "Quillet/core/server/CCAbstractServerData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "Quillet/core/json/QLJSON.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/server/CCImageData.h"
#include "Quillet/core/server/CCServerDataTypes.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/LogLevel.h"
#include "platform/ui/Image.h"

namespace quillet {

using platform::Value;
using platform::net::URL;

namespace {

// Keys under which encodeWithCoder writes, and the registered decoders read, the envelope and the
// image bytes.
constexpr const char* kArchiveEnvelopeKey = "CCAbstractServerData";
constexpr const char* kArchiveImageKey = "CCAbstractServerData_image";

// Type n is at index n - 1 for types 1 to 11; type 0 and every other number have no entry here.
const char* const kTypeTexts[] = {KDataTypeAnalyticData,
                                  KDataTypeUIDescription,
                                  KDataTypeImage,
                                  KDataTypeDeviceToken,
                                  KDataTypeNullPost,
                                  KDataTypeLeaderboard,
                                  KDataTypeGameCenterLeaderboard,
                                  KDataTypeGameCenterAchievement,
                                  KDataTypePlayerData,
                                  KDataTypeAchievement,
                                  KDataTypeAffiliate};

// Seconds since 1970 with a fraction; init stamps this, and the envelope writes it as whole
// seconds.
double secondsSince1970Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// Seconds truncated toward zero; a time stamp read from outside may lie beyond whole numbers.
std::int64_t wholeSeconds(double seconds) {
    // NaN gives 0, and the clamp comes before the cast because converting a double outside the
    // int64 range is undefined. For example, 1.5e19 gives 9.2e18 and -3.7 gives -3.
    if (std::isnan(seconds)) return 0;
    constexpr double kLimit = 9.2e18;  // inside the range of 64-bit integers
    return static_cast<std::int64_t>(std::trunc(std::clamp(seconds, -kLimit, kLimit)));
}

// Function-local statics are made on first call, and that creation is thread-safe under C++11.
std::mutex& linkLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<CCServerDataSessionLink>& sessionLinkSlot() {
    // Starts as a default link, so sessionLink never answers null.
    static std::shared_ptr<CCServerDataSessionLink> link = std::make_shared<CCServerDataSessionLink>();
    return link;
}

}  // namespace

CCAbstractServerData::CCAbstractServerData() = default;

// Cancels any running exchange, so the connection cannot call back into a destroyed document.
CCAbstractServerData::~CCAbstractServerData() { clearDelegate(); }

bool CCAbstractServerData::init() {
    _timeStamp = secondsSince1970Now();
    _uiViewType = 0;
    return true;
}

// Runs from 1 to 11, matching kTypeTexts; an unknown text gives -1.
int CCAbstractServerData::dataTypeFromString(std::string_view text) {
    for (int type = 1; type <= 11; ++type)
        if (text == kTypeTexts[type - 1]) return type;
    return -1;
}

std::string CCAbstractServerData::stringFromDataType(int type) {
    // Any type outside 1 to 11, 0 included, gives the unknown-type text.
    return type >= 1 && type <= 11 ? kTypeTexts[type - 1] : KDataTypeUnknown;
}

CCAbstractServerData* CCAbstractServerData::serverDataFromJSONData(std::optional<std::string_view> text) {
    return serverDataFromJSONData(text, std::nullopt);
}

CCAbstractServerData* CCAbstractServerData::serverDataFromJSONData(
    std::optional<std::string_view> text, const std::optional<Value::Data>& imageData) {
    // Missing or empty text raises kServerDataNoInitException instead of answering null; the
    // callers catch exactly that exception name.
    if (!text || text->empty())
        platform::raise(kServerDataNoInitException, "No data supplied to initFromJSONData");
    QLJSON json;
    std::optional<platform::Error> error;
    const std::optional<Value> document = json.objectWithString(text, &error);
    // Undecodable text, or JSON whose top level is not an object, raises the same exception.
    if (!document || !document->isDictionary() || error)
        platform::raise(kServerDataNoInitException, "Unable to decode data");
    const Value& meta = (*document)["meta"];
    // A missing meta answers null without raising, as does an unknown type if no document is made
    // for it.
    if (!meta.isDictionary()) return nullptr;
    CCAbstractServerData* data = newServerDataOfType(dataTypeFromString(meta["type"].stringValue()));
    if (!data) return nullptr;
    data->autorelease();
    // The meta time stamp replaces the one set when the document was made.
    data->_timeStamp = meta["timestamp"].doubleValue();
    const Value& internal = (*document)["internal"];
    // Only archives written with internal members carry these. An absent "pri" or "nocache" keeps
    // the new document's own value.
    if (internal.isDictionary()) {
        if (internal["url"].isString()) data->_url = URL::parse(internal["url"].asString());
        if (!internal["pri"].isNull()) data->_fetchPriority = internal["pri"].intValue();
        if (!internal["nocache"].isNull()) data->_doNotCacheOverride = internal["nocache"].boolValue();
    }
    // A "data" member that is not an object is no main data dictionary.
    const Value& main = (*document)["data"];
    if (main.isDictionary())
        data->_mainDataDictionary = main.asDictionary();
    else
        data->_mainDataDictionary.reset();
    // Image bytes apply only to type 3, and they are decoded with no page budget, at the size read
    // from their header.
    if (imageData && data->_dataType == 3)
        data->decodeImage(*imageData, platform::Image::pixelSizeOfData(*imageData), nullptr);
    return data;
}

std::string CCAbstractServerData::JSONRepresentation() const { return JSONRepresentationWithInternal(false); }

std::string CCAbstractServerData::JSONRepresentationWithInternal(bool internal) const {
    Value::Dictionary document;
    // A missing time stamp is written as 0, and fractions are truncated.
    document.set("meta", Value::Dictionary{{"type", stringFromDataType(_dataType)},
                                           {"timestamp", wholeSeconds(_timeStamp.value_or(0))}});
    if (_mainDataDictionary) document.set("data", *_mainDataDictionary);
    // Internal members go in only when asked for and when a URL is set, so a document without a
    // URL archives without them.
    if (internal && _url)
        document.set("internal", Value::Dictionary{{"url", _url->absoluteString()},
                                                   {"pri", _fetchPriority},
                                                   {"nocache", _doNotCacheOverride}});
    QLJSON json;
    // An encoding failure gives an empty string, which encodeWithCoder skips.
    return json.stringWithObject(Value(std::move(document))).value_or("");
}

bool CCAbstractServerData::decodeImage(std::span<const std::uint8_t> bytes,
                                       std::optional<platform::PixelSize> size, CCImageBudget* page) {
    // Once refused as too large, an image stays refused until serverDataFromUpdatedData reads a
    // new header. An unreadable header refuses without setting that mark.
    if (imageRefusedAsTooLarge_ || !size) return false;
    const std::string address = _url ? _url->absoluteString() : std::string("(no address)");
    // The pixel count is checked first, then the longest drawable side, then the page budget. Only
    // the first two set the lasting mark, so an image a page's budget turned away can be admitted
    // later by another page.
    if (size->pixels() > CCImageBudget::maximumImagePixels()) {
        imageRefusedAsTooLarge_ = true;
        platform::logAt(platform::LogLevel::Warning,
                        "Quillet: the image at %s is %u x %u pixels, more than the %llu a served image may "
                        "have; it is not decoded",
                        address.c_str(), size->width, size->height,
                        static_cast<unsigned long long>(CCImageBudget::maximumImagePixels()));
        return false;
    }
    if (!platform::ui::Image::canDraw(*size)) {
        imageRefusedAsTooLarge_ = true;
        platform::logAt(platform::LogLevel::Warning,
                        "Quillet: the image at %s is %u x %u pixels, longer on a side than the %u a picture "
                        "is drawn with; it is not decoded",
                        address.c_str(), size->width, size->height, platform::ui::Image::kMaximumSide);
        return false;
    }
    if (page && !page->admit(address, *size)) return false;
    platform::Image* image = platform::Image::imageWithData(bytes);
    // When decoding fails, any image decoded earlier is kept.
    if (!image) return false;
    _image = image;
    return true;
}

// The span points into _receivedData and stays valid only while that string is left unchanged.
std::span<const std::uint8_t> CCAbstractServerData::receivedBytes() const {
    if (!_receivedData) return {};
    return {reinterpret_cast<const std::uint8_t*>(_receivedData->data()), _receivedData->size()};
}

CCAbstractServerData* CCAbstractServerData::serverDataFromUpdatedData() {
    // Image documents are never replaced by a decoded envelope; they answer themselves.
    if (_dataType == 3) {
        // Decoding waits for the image to be shown, under the budget of the page showing it. The
        // header is read here alone: decoding and archiving take the size read.
        if (updatedDataAvailable()) {
            receivedImageSize_ = platform::Image::pixelSizeOfData(receivedBytes());
            // Only a readable header clears the old image and the refusal mark; otherwise the
            // earlier state stays.
            if (receivedImageSize_) {
                _image = nullptr;
                imageRefusedAsTooLarge_ = false;
            }
        }
        return this;
    }
    try {
        // With no bytes received, the empty text raises kServerDataNoInitException, which is
        // caught below, so this document is answered.
        CCAbstractServerData* answer = serverDataFromJSONData(_receivedData.value_or(""));
        // A null answer (no meta, or no document for the type) also leaves this document in place.
        if (!answer) return this;
        // The new document takes the requested URL, overriding any "url" carried in the envelope's
        // internal members.
        answer->_url = _url;
        return answer;
    } catch (const platform::Exception& exception) {
        // Other exceptions pass through to the caller.
        if (exception.name() != kServerDataNoInitException) throw;
        return this;
    }
}

bool CCAbstractServerData::updatedDataAvailable() const {
    // While an exchange runs, bytes already received are only a partial answer and do not count.
    return _receivedData && !_receivedData->empty() && !_networkOpInProgress;
}

int CCAbstractServerData::fetchComparator(const CCAbstractServerData& other) const {
    // The unsigned casts make a negative priority compare above every positive one; for example,
    // -1 becomes 4294967295 and ranks after 5.
    const auto mine = static_cast<std::uint32_t>(_fetchPriority);
    const auto theirs = static_cast<std::uint32_t>(other._fetchPriority);
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

bool CCAbstractServerData::isEqual(const CCAbstractServerData* other) const {
    // Both documents need main data, so two documents without data are never equal, and such a
    // document is not equal even to itself.
    return other && _mainDataDictionary && other->_mainDataDictionary &&
           *_mainDataDictionary == *other->_mainDataDictionary;
}

void CCAbstractServerData::encodeWithCoder(platform::KeyedArchiver& coder) const {
    const std::string envelope = JSONRepresentationWithInternal(true);
    if (!envelope.empty()) coder.encodeValue(kArchiveEnvelopeKey, envelope);
    // Raw image bytes go in only for an image document whose received header was read.
    if (_dataType == 3 && receivedImageSize_)
        coder.encodeValue(kArchiveImageKey, Value::Data(_receivedData->begin(), _receivedData->end()));
}

void CCAbstractServerData::registerArchiveClasses() {
    // A decoder is registered for every type from 0 to 11; the sample made for each type is used
    // only for its class name.
    for (int type = 0; type <= 11; ++type) {
        platform::Ref<CCAbstractServerData> sample =
            platform::Ref<CCAbstractServerData>::adopt(newServerDataOfType(type));
        const int sampleType = type;
        platform::KeyedUnarchiver::registerClass(
            sample->className(), [sampleType](platform::KeyedUnarchiver& decoder) {
                const Value envelope = decoder.decodeValue(kArchiveEnvelopeKey);
                const Value image = decoder.decodeValue(kArchiveImageKey);
                try {
                    if (envelope.isString()) {
                        CCAbstractServerData* data = serverDataFromJSONData(
                            envelope.asString(),
                            image.isData() ? std::optional(image.asData()) : std::nullopt);
                        // A decoded envelope is answered as a document of the type its meta names.
                        if (data) return platform::Ref<platform::Object>(data);
                    }
                } catch (const platform::Exception& exception) {
                    // Other exceptions leave the decoder.
                    if (exception.name() != kServerDataNoInitException) throw;
                }
                // What the archive could not describe comes back empty: type 0, no URL, no data.
                auto* empty = newServerDataOfType(sampleType);
                // The fallback keeps the registered class but has type 0, so it matches no type
                // text.
                empty->_dataType = 0;
                empty->_url.reset();
                empty->_timeStamp.reset();
                return platform::Ref<platform::Object>(platform::Ref<CCAbstractServerData>::adopt(empty));
            });
    }
}

std::shared_ptr<CCServerDataSessionLink> CCAbstractServerData::sessionLink() {
    // A copy of the pointer is answered under the lock, so a concurrent setSessionLink cannot free
    // the link while a caller uses it.
    std::lock_guard lock(linkLock());
    return sessionLinkSlot();
}

void CCServerDataSessionLink::clearUrlFromFetchCache(const URL& url) {
    CCFetchManager::sharedInstance()->clearUrlFromCache(url);
}

void CCAbstractServerData::setSessionLink(std::shared_ptr<CCServerDataSessionLink> link) {
    std::lock_guard lock(linkLock());
    // A null link puts back a default one, keeping the slot never null.
    sessionLinkSlot() = link ? std::move(link) : std::make_shared<CCServerDataSessionLink>();
}

void CCAbstractServerData::addContentTypeToHeaders(platform::net::URLRequest& request) const {
    // Only a login-form address is sent form-encoded; every other POST is sent as JSON.
    const bool form = _url && _url->absoluteString().find("j_spring_security_check") != std::string::npos;
    request.setValue(form ? "application/x-www-form-urlencoded" : "application/json", "Content-Type");
}

void CCAbstractServerData::initiateGetWithDelegate(CCServerDataHTTPDelegate* owner) { start("GET", owner); }

void CCAbstractServerData::initiatePostWithDelegate(CCServerDataHTTPDelegate* owner) {
    // Type 2 posts are always marked not to be cached.
    if (_dataType == 2) _doNotCacheOverride = true;
    start("POST", owner);
}

void CCAbstractServerData::start(const std::string& method, CCServerDataHTTPDelegate* owner) {
    platform::AutoreleasePool pool;
    _httpDelegate = owner;
    // The attempt is counted even when it fails at once for lack of a URL.
    ++_networkOpAttemptCount;
    // Clears the header size from any earlier exchange, so a later archive cannot take it for this
    // one.
    receivedImageSize_.reset();
    // Without a URL the failure is reported synchronously, and nothing is marked as running.
    if (!_url) return report(serverDataStatus::kFailed);
    platform::net::URLRequest request(*_url);
    request.setHTTPMethod(method);
    if (method == "POST") {
        // Explicit post data wins; otherwise the body is the envelope without internal members.
        request.setHTTPBody(_postData ? *_postData : JSONRepresentation());
        addContentTypeToHeaders(request);
    } else {
        request.setValue("application/json", "Content-Type");
    }
    // Headers shared by the session, such as the player's, are added last, after the content type.
    sessionLink()->addHeadersToURLRequest(request);
    // Only type 2 documents with view type 2 send the tab header.
    if (_dataType == 2 && _uiViewType == 2) request.setOriginBoundValue("quillet-tab", "x-quillet-uiview");
    // Answers longer than kMaximumAnswerBytes are cut off by the request's body limit.
    request.setMaximumBodyLength(kMaximumAnswerBytes);
    _urlConnection = platform::net::URLConnection::start(std::move(request), this);
    // When the connection cannot start, the failure is reported and the document is not marked as
    // running.
    if (!_urlConnection) return report(serverDataStatus::kFailed);
    _networkOpInProgress = true;
    // An empty buffer is set only after a successful start, so incoming data has somewhere to go.
    _receivedData = std::string();
}

void CCAbstractServerData::clearDelegate() {
    // A cancelled exchange is over: left marked as running, a queue would never start it again.
    if (_urlConnection) {
        // Cancelling is expected to stop callbacks to this document, so nothing is reported for
        // the cancelled exchange.
        _urlConnection->cancel();
        _networkOpInProgress = false;
    }
    _urlConnection.reset();
    _httpDelegate = nullptr;
}

void CCAbstractServerData::report(int status) {
    // Without a delegate the outcome is dropped silently.
    if (_httpDelegate) _httpDelegate->serverDataFinishedNetworkOpWithStatus(this, status);
}

void CCAbstractServerData::connectionDidReceiveResponse(platform::net::URLConnection&,
                                                        const platform::net::HTTPURLResponse& response) {
    _urlResponse = response;
    // Each new response discards any bytes received before it.
    _receivedData = std::string();
}

void CCAbstractServerData::connectionDidReceiveData(platform::net::URLConnection&, const std::string& data) {
    // The normal path: bytes are appended while a buffer exists.
    if (_receivedData) {
        _receivedData->append(data);
        return;
    }
    // Bytes with nowhere to go end the exchange; the owner hears of it, so it can try again.
    platform::Ref<CCAbstractServerData> keep(this);
    if (_urlConnection) _urlConnection->cancel();
    _urlConnection.reset();
    _urlResponse.reset();
    _networkOpInProgress = false;
    report(serverDataStatus::kFailed);
}

void CCAbstractServerData::connectionDidNotSaveCookies(platform::net::URLConnection&,
                                                       const std::string& reason) {
    platform::logAt(platform::LogLevel::Warning, "CCAbstractServerData: cookies not saved: %s",
                    reason.c_str());
}

void CCAbstractServerData::connectionDidFailWithError(platform::net::URLConnection&, const platform::Error&) {
    platform::Ref<CCAbstractServerData> keep(this);
    // The 404 is noted before the response is cleared, so the delegate gets the not-found status.
    const bool afterNotFound = _urlResponse && _urlResponse->statusCode() == 404;
    _urlConnection.reset();
    _urlResponse.reset();
    _networkOpInProgress = false;
    // Partial bytes are dropped, so updatedDataAvailable turns false.
    _receivedData.reset();
    report(afterNotFound ? serverDataStatus::kFailedAfterNotFound : serverDataStatus::kFailed);
}

int CCAbstractServerData::statusForFinish(const URL& finalURL) const {
    // A type 5 document whose exchange ended at another URL, or had no URL, is reported as
    // redirected whatever the HTTP status.
    if (_dataType == 5 && (!_url || !(finalURL == *_url))) return serverDataStatus::kBodilessPostRedirected;
    // With no response at all the status is 0, which counts as success.
    const int http = _urlResponse ? _urlResponse->statusCode() : 0;
    switch (http) {
        case 0:
        case 200:
        case 201:
        case 202:
            return serverDataStatus::kSuccess;
        case 410:
            return serverDataStatus::kGone;
        case 400:
            // A 400 is given its own status only on the old systems the session link reports.
            return sessionLink()->is2dotXOSVersion() ? serverDataStatus::kBadRequestOnOldSystem
                                                     : serverDataStatus::kUnexpectedStatus;
        default:
            return serverDataStatus::kUnexpectedStatus;
    }
}

void CCAbstractServerData::connectionDidFinishLoading(platform::net::URLConnection&, const URL& finalURL) {
    platform::Ref<CCAbstractServerData> keep(this);
    // The running state is cleared before the report, so the delegate sees a finished document and
    // may start it again.
    _networkOpInProgress = false;
    _urlConnection.reset();
    const int status = statusForFinish(finalURL);
    report(status);
    // Only success drops the delegate; after a failure it stays set for the next attempt.
    if (status == serverDataStatus::kSuccess) {
        _httpDelegate = nullptr;
        // A redirected type 2 document clears any cached entry under the final URL and takes that
        // URL as its own.
        if (_dataType == 2 && _url && !(finalURL == *_url)) {
            sessionLink()->clearUrlFromFetchCache(finalURL);
            _url = finalURL;
        }
    }
    // The response is dropped after the report, so statusForFinish has already read it.
    _urlResponse.reset();
}

}  // namespace quillet
