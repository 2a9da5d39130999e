#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/Image.h"

namespace quillet {

class CFBRequest;

/// A failure of a request: the error, and what the service said (its reply, or a message of ours)
/// when it was the service that refused.
struct CFBError {
    platform::Error error;
    platform::Value::Dictionary userInfo;
};

/// What a request tells the one who made it. Every call is optional.
class CFBRequestDelegate {
public:
    virtual void requestLoading(CFBRequest& /*request*/) {}
    virtual void requestDidReceiveResponse(CFBRequest& /*request*/,
                                           const platform::net::HTTPURLResponse& /*response*/) {}
    virtual void requestDidFailWithError(CFBRequest& /*request*/, const CFBError& /*error*/) {}
    /// The parsed reply, or the reply's bytes (a data value) when they were no JSON.
    virtual void requestDidLoad(CFBRequest& /*request*/, const platform::Value& /*result*/) {}
    virtual void requestDidLoadRawResponse(CFBRequest& /*request*/, const std::string& /*data*/) {}

protected:
    ~CFBRequestDelegate() = default;
};

/// The parameters of a request, in the order they were set: texts, blocks of bytes or pictures.
/// Bytes and pictures only travel in a POST body.
class CFBParams {
public:
    using Value = std::variant<std::string, platform::Value::Data, platform::Ref<platform::ui::Image>>;
    using Entry = std::pair<std::string, Value>;

    CFBParams() = default;
    CFBParams(std::initializer_list<Entry> entries);

    /// Replaces the value of a key already set, in its place.
    void set(std::string key, Value value);
    const Value* find(std::string_view key) const;
    /// Returns whether the key was there.
    bool remove(std::string_view key);
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

/// One call to the social network's Graph or REST interface over a URL connection. GET requests
/// carry the text parameters in the query; POST requests carry every parameter, and only there,
/// in a multipart body. The reply is read as JSON with the service's error conventions.
/// Threads: main thread only; the connection reports on the run loop that started it.
class CFBRequest : public platform::Object, private platform::net::URLConnectionDelegate {
public:
    PF_NO_FACTORY(CFBRequest, node);

    static constexpr const char* kErrorDomain = "facebookErrDomain";
    /// The code of a refusal that carries no code of its own.
    static constexpr int kGeneralErrorCode = 10000;
    static constexpr const char* kUserAgent = "FacebookConnect";
    static constexpr const char* kBoundary = "5b5muHkk3mQVrLhaLpvqAbBpGmLLzfYRGlox1y3n";
    static constexpr double kTimeoutSeconds = 180;

    /// Autoreleased. `delegate` (may be null) is not retained.
    static CFBRequest* getRequestWithParams(CFBParams params, std::string httpMethod,
                                            CFBRequestDelegate* delegate, std::string requestURL);

    /// Tells the delegate it is loading and starts the exchange. A URL that cannot be made fails
    /// the request.
    void connect();
    /// Whether an exchange is running.
    bool loading() const { return connection_ != nullptr; }

    const std::string& url() const { return url_; }
    const std::string& httpMethod() const { return httpMethod_; }
    const CFBParams& params() const { return params_; }
    CFBRequestDelegate* delegate() const { return delegate_; }

    /// The URL the exchange goes to: for GET, the text parameters appended to the query ("?", or
    /// "&" after a query the URL has); pictures and bytes are left out and logged. For POST, the
    /// URL itself. nullopt when the URL cannot take a query.
    std::optional<std::string> generateGetURL() const;
    /// The multipart body of a POST: a part per text parameter, then a part with a file name per
    /// picture (as PNG) and per block of bytes, then the closing delimiter.
    std::string generatePostBody() const;

    /// A reply read by the service's conventions: "true" is {"result": "true"}, "false" a refusal,
    /// a JSON array the result, a JSON object the result unless it carries "error" or "error_code";
    /// one carrying "error_msg" or "error_reason" is the result with a refusal beside it. Anything
    /// else gives neither. Without `error` the refusals give nothing at all.
    [[nodiscard]] static std::optional<platform::Value> parseJsonResponse(std::string_view data,
                                                                          std::optional<CFBError>* error);

protected:
    CFBRequest(CFBParams params, std::string httpMethod, CFBRequestDelegate* delegate, std::string url);
    ~CFBRequest() override;

private:
    void connectionDidReceiveResponse(platform::net::URLConnection& connection,
                                      const platform::net::HTTPURLResponse& response) override;
    void connectionDidReceiveData(platform::net::URLConnection& connection, const std::string& data) override;
    void connectionDidFailWithError(platform::net::URLConnection& connection,
                                    const platform::Error& error) override;
    void connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) override;
    void connectionDidFinishLoading(platform::net::URLConnection& connection,
                                    const platform::net::URL& finalURL) override;

    void handleResponseData(const std::string& data);
    void failWithError(const CFBError& error);
    void finish();

    CFBRequestDelegate* delegate_;
    std::string url_;
    std::string httpMethod_;
    CFBParams params_;
    std::shared_ptr<platform::net::URLConnection> connection_;
    std::string responseText_;
};

}  // namespace quillet
