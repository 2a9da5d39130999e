#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/net/URLConnection.h"

namespace platform {
class KeyedUnarchiver;
}

namespace quillet {

// The data type texts of the envelope's "meta"."type".
inline constexpr const char* KDataTypeUnknown = "unknown";
inline constexpr const char* KDataTypeAnalyticData = "analytic";
inline constexpr const char* KDataTypeUIDescription = "uidesc";
inline constexpr const char* KDataTypeImage = "image";
inline constexpr const char* KDataTypeDeviceToken = "token";
inline constexpr const char* KDataTypeNullPost = "nullpost";
inline constexpr const char* KDataTypeLeaderboard = "leaderboard";
inline constexpr const char* KDataTypeGameCenterLeaderboard = "gkleaderboard";
inline constexpr const char* KDataTypeGameCenterAchievement = "gkachievement";
inline constexpr const char* KDataTypePlayerData = "playerdata";
inline constexpr const char* KDataTypeAchievement = "achievement";
inline constexpr const char* KDataTypeAffiliate = "affiliate";

/// The exception the envelope reader raises for no text or text that is not an envelope object.
inline constexpr const char* kServerDataNoInitException = "CCAbstractServerData noinit";

class CCAbstractServerData;
class CCImageBudget;

/// The owner of an exchange, told its outcome once (see the status numbers of serverDataStatus).
class CCServerDataHTTPDelegate {
public:
    virtual ~CCServerDataHTTPDelegate() = default;
    virtual void serverDataFinishedNetworkOpWithStatus(CCAbstractServerData* data, int status) = 0;
};

/// Exchange outcomes reported to the owner.
namespace serverDataStatus {
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 2;
inline constexpr int kUnexpectedStatus = 3;
inline constexpr int kFailedAfterNotFound = 4;
inline constexpr int kGone = 5;
inline constexpr int kBodilessPostRedirected = 6;
inline constexpr int kBadRequestOnOldSystem = 7;
}  // namespace serverDataStatus

/// What exchanges and their queues need from the session: its headers, the system family, the
/// fetch cache to forget a page that moved, the service's base URL, reachability, whether posting
/// is suspended, the player's login and terms state, and the theme's capability words. The default
/// stands for no session: it adds no header, knows no base URL, reports the network unreachable
/// and nobody logged in, and forgets a moved page from the shared fetch manager.
class CCServerDataSessionLink {
public:
    virtual ~CCServerDataSessionLink() = default;
    virtual void addHeadersToURLRequest(platform::net::URLRequest&) {}
    virtual bool is2dotXOSVersion() const { return false; }
    virtual void clearUrlFromFetchCache(const platform::net::URL& url);
    /// "https://" + the service host + "/quillet/"; "" when unknown.
    virtual std::string serviceBaseURL() const { return ""; }
    /// Starts watching the service host, so changes post kReachabilityChangedNotification; called at
    /// every pass of a queue.
    virtual void startReachabilityNotifier() {}
    /// 0 not reachable, 1 over the cellular network, 2 otherwise.
    virtual int reachabilityStatus() { return 0; }
    /// The game asked for no posting (workaround setting 2 is "YES").
    virtual bool isPostingSuspended() const { return false; }
    virtual bool isUserLoggedIn() { return false; }
    virtual bool isUserTOSAccepted() { return false; }
    /// The current theme's capability words; nullopt without a theme.
    virtual std::optional<std::string> themeCapsString() { return std::nullopt; }
    /// The game asked the library never to set the application's icon badge (setting 7 "YES").
    virtual bool isIconBadgeSuppressed() const { return false; }
};

/// One exchange with the social service and what it carries: a post to send, a page or document
/// to fetch, a downloaded image or a cached answer. It converts itself to and from the service's
/// JSON envelope, which is also its archived form.
/// Threads: exchanges start and report on the starting thread's loop; encodeWithCoder only reads.
class CCAbstractServerData : public platform::Object,
                             public platform::Coding,
                             private platform::net::URLConnectionDelegate {
public:
    PF_FACTORY(CCAbstractServerData, serverData)
    CCAbstractServerData();

    /// The longest answer taken in: the service's documents and images are far smaller.
    static constexpr std::size_t kMaximumAnswerBytes = std::size_t{8} << 20;
    bool init();

    static int dataTypeFromString(std::string_view text);
    static std::string stringFromDataType(int type);

    /// A new object of the envelope's type (autoreleased), or nullptr for an envelope without
    /// "meta" or of an unknown type. Raises kServerDataNoInitException for no text, text that does
    /// not parse, or a document that is not an object.
    static CCAbstractServerData* serverDataFromJSONData(std::optional<std::string_view> text);
    static CCAbstractServerData* serverDataFromJSONData(
        std::optional<std::string_view> text, const std::optional<platform::Value::Data>& imageData);

    /// The envelope as a request body: no "internal" member.
    std::string JSONRepresentation() const;
    /// With the "internal" member (URL, priority, no-cache flag) when asked and a URL is held.
    std::string JSONRepresentationWithInternal(bool internal) const;

    /// The object the received bytes describe: for an image this one (new picture bytes replace
    /// the picture held, and are decoded when the image is next shown); else a new object read from
    /// the bytes carrying this one's URL, or this one when they are not an envelope.
    CCAbstractServerData* serverDataFromUpdatedData();
    bool updatedDataAvailable() const;
    bool dataAvailable() const { return _mainDataDictionary.has_value(); }
    virtual bool doNotCache() const { return _doNotCacheOverride; }
    /// Fetch order: -1 when this one's priority is lower (as unsigned 32-bit numbers), 1 higher, 0 same.
    int fetchComparator(const CCAbstractServerData& other) const;
    /// Both hold main data dictionaries and they are equal; one without equals nothing.
    bool isEqual(const CCAbstractServerData* other) const;

    std::string codingClassName() const override { return className(); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    /// Registers the archive factories of every server data class.
    static void registerArchiveClasses();

    // The exchange.
    void initiateGetWithDelegate(CCServerDataHTTPDelegate* owner);
    void initiatePostWithDelegate(CCServerDataHTTPDelegate* owner);
    void addContentTypeToHeaders(platform::net::URLRequest& request) const;
    /// Cancels a running exchange (it no longer counts as running) and forgets the owner: no
    /// outcome is reported afterwards.
    void clearDelegate();
    /// The session's link (the default one until a session sets its own; nullptr restores it).
    static void setSessionLink(std::shared_ptr<CCServerDataSessionLink> link);
    static std::shared_ptr<CCServerDataSessionLink> sessionLink();

    // Fields.
    int _dataType = 0;
    std::optional<platform::net::HTTPURLResponse> _urlResponse;
    CCServerDataHTTPDelegate* _httpDelegate = nullptr;
    /// nullopt: no receive buffer.
    std::optional<std::string> _receivedData;
    std::shared_ptr<platform::net::URLConnection> _urlConnection;
    platform::Ref<platform::Image> _image;
    bool _doNotCacheOverride = false;
    int _fetchPriority = 0;
    bool _freshThisSession = false;
    bool _placeInPermanentCache = false;
    std::optional<platform::Value::Dictionary> _mainDataDictionary;
    std::optional<std::string> _postData;
    /// Seconds since 1970-01-01 UTC.
    std::optional<double> _timeStamp;
    std::optional<platform::net::URL> _url;
    std::optional<platform::net::URL> _sourceUrl;
    int _networkOpAttemptCount = 0;
    bool _networkOpInProgress = false;
    int _uiViewType = 0;

protected:
    ~CCAbstractServerData() override;
    /// Decodes the bytes into `_image` when they are an image of `size` (read from their header),
    /// no more pixels than a served image may have, no side longer than a picture can be drawn
    /// with, and `page` (when given) has room for it; whether it did. A larger image is refused
    /// undecoded, with one log line.
    bool decodeImage(std::span<const std::uint8_t> bytes, std::optional<platform::PixelSize> size,
                     CCImageBudget* page);
    /// The received bytes (none without a receive buffer).
    std::span<const std::uint8_t> receivedBytes() const;
    /// The size the received bytes' header declares, read once when the exchange's bytes are taken
    /// (serverDataFromUpdatedData); nothing when they are no picture or none were taken since the
    /// last exchange started.
    std::optional<platform::PixelSize> receivedImageSize() const { return receivedImageSize_; }

private:
    void start(const std::string& method, CCServerDataHTTPDelegate* owner);
    void report(int status);
    int statusForFinish(const platform::net::URL& finalURL) const;

    /// The received picture was refused as too large: it is not looked at again until new bytes come.
    bool imageRefusedAsTooLarge_ = false;
    std::optional<platform::PixelSize> receivedImageSize_;

    void connectionDidReceiveResponse(platform::net::URLConnection&,
                                      const platform::net::HTTPURLResponse&) override;
    void connectionDidReceiveData(platform::net::URLConnection&, const std::string& data) override;
    void connectionDidFailWithError(platform::net::URLConnection&, const platform::Error&) override;
    void connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) override;
    void connectionDidFinishLoading(platform::net::URLConnection&,
                                    const platform::net::URL& finalURL) override;
};

}  // namespace quillet
