/*
 * Builds and runs one HTTP exchange with the service and reads its reply. connect() makes a query
 * URL (GET) or a multipart body (POST) from the parameters and starts a URL connection with this
 * object as its delegate. The connection callbacks gather the reply text in responseText_. When
 * loading ends, handleResponseData hands the raw text and then the parsed result, or a CFBError,
 * to the request delegate; a failed load goes straight to failWithError. connection_ is set only
 * while an exchange runs, and finish() clears it before any delegate hears the outcome.
 */
#include "Quillet/connectors/Facebook/CFBRequest.h"

#include <algorithm>

#include "Quillet/core/json/QLJSON.h"
#include "Quillet/core/store/URLString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"

namespace quillet {

namespace {

// The error a refusal carries: the given code, and the reply's "error_msg" as its message when
// that is a string, else an empty message.
platform::Error serviceError(std::int64_t code, const platform::Value::Dictionary& userInfo) {
    const platform::Value* message = userInfo.find("error_msg");
    return platform::Error(CFBRequest::kErrorDomain, code,
                           message && message->isString() ? message->asString() : std::string());
}

}  // namespace

CFBParams::CFBParams(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

// A linear search keeps first-set order: setting a key again overwrites it in place. So set("a"),
// set("b"), set("a") still iterates a, then b.
void CFBParams::set(std::string key, Value value) {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (found != entries_.end())
        found->second = std::move(value);
    else
        entries_.emplace_back(std::move(key), std::move(value));
}

const CFBParams::Value* CFBParams::find(std::string_view key) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    return found == entries_.end() ? nullptr : &found->second;
}

bool CFBParams::remove(std::string_view key) {
    // Entries only come in through set, which never adds a key twice, so at most one entry is
    // erased.
    return std::erase_if(entries_, [&](const Entry& e) { return e.first == key; }) > 0;
}

CFBRequest* CFBRequest::getRequestWithParams(CFBParams params, std::string httpMethod,
                                             CFBRequestDelegate* delegate, std::string requestURL) {
    // Returned autoreleased: a caller that keeps it must hold its own Ref, as CFacebook::openUrl
    // does.
    return platform::autoreleased(
        new CFBRequest(std::move(params), std::move(httpMethod), delegate, std::move(requestURL)));
}

CFBRequest::CFBRequest(CFBParams params, std::string httpMethod, CFBRequestDelegate* delegate,
                       std::string url)
    : delegate_(delegate),
      url_(std::move(url)),
      httpMethod_(std::move(httpMethod)),
      params_(std::move(params)) {}

CFBRequest::~CFBRequest() {
    if (connection_) connection_->cancel();
}

std::optional<std::string> CFBRequest::generateGetURL() const {
    // POST carries the parameters in its body, so its URL goes out unchanged.
    if (httpMethod_ == "POST") return url_;
    platform::Value::Dictionary query;
    for (const auto& [key, value] : params_) {
        // Only text values fit in a query. Data and images are dropped with a log line, so a GET
        // whose parameters are all files sends no query from them.
        if (const auto* text = std::get_if<std::string>(&value))
            query.set(key, *text);
        else
            platform::logMessage("can not use GET to upload a file");
    }
    return urlStringUsingBaseUrl(url_, platform::Value(std::move(query)));
}

std::string CFBRequest::generatePostBody() const {
    // Every part opens with "--" + kBoundary, and the body closes with the same delimiter plus
    // "--". kBoundary must match the boundary in the Content-Type header that connect() sets.
    const std::string delimiter = std::string("--") + kBoundary;
    std::string body;
    auto appendPart = [&](const std::string& headers, const auto& content) {
        body += delimiter + "\r\n" + headers + "\r\n";
        body.append(content.begin(), content.end());
        body += "\r\n";
    };
    // Text parts come first and file parts after, whatever order the parameters were set in. File
    // parts use the key as both the field name and the filename.
    for (const auto& [key, value] : params_)
        if (const auto* text = std::get_if<std::string>(&value))
            appendPart("Content-Disposition: form-data; name=\"" + key + "\"\r\n", *text);
    for (const auto& [key, value] : params_) {
        if (std::holds_alternative<std::string>(value)) continue;
        const std::string disposition =
            "Content-Disposition: form-data; name=\"" + key + "\"; filename=\"" + key + "\"\r\n";
        if (const auto* image = std::get_if<platform::Ref<platform::ui::Image>>(&value))
            appendPart(disposition + "Content-Type: image/png\r\n",
                       *image ? (*image)->pngRepresentation() : platform::Value::Data());
        else
            appendPart(disposition + "Content-Type: content/unknown\r\n",
                       std::get<platform::Value::Data>(value));
    }
    return body + delimiter + "--\r\n";
}

void CFBRequest::connect() {
    // Held so this object survives requestLoading, or a failure reported at once, even if the
    // delegate drops its last reference.
    const platform::Ref<CFBRequest> self(this);  // the delegate may let go of it
    if (delegate_) delegate_->requestLoading(*this);
    const std::optional<std::string> address = generateGetURL();
    // A nullopt from generateGetURL or an address that does not parse leaves connection_ null,
    // which the check below turns into an unsupported-URL failure.
    const auto url = address ? platform::net::URL::parse(*address) : std::nullopt;
    if (url) {
        platform::net::URLRequest request(*url);
        request.setTimeoutInterval(kTimeoutSeconds);
        request.setValue(kUserAgent, "User-Agent");
        request.setHTTPMethod(httpMethod_);
        if (httpMethod_ == "POST") {
            request.setValue(std::string("multipart/form-data; boundary=") + kBoundary, "Content-Type");
            request.setHTTPBody(generatePostBody());
        }
        connection_ = platform::net::URLConnection::start(std::move(request), this);
    }
    // Also reached when URLConnection::start gives back no connection for a parsed URL; the same
    // unsupported-URL error is reported then.
    if (!connection_)
        failWithError({platform::Error(platform::net::kURLErrorDomain, platform::net::kURLErrorUnsupportedURL,
                                       "The request's address is no http or https URL: " + url_),
                       {}});
}

void CFBRequest::connectionDidReceiveResponse(platform::net::URLConnection&,
                                              const platform::net::HTTPURLResponse& response) {
    // Each response starts the body afresh, so text from an earlier response in the same exchange
    // is not parsed.
    responseText_.clear();
    if (delegate_) delegate_->requestDidReceiveResponse(*this, response);
}

void CFBRequest::connectionDidReceiveData(platform::net::URLConnection&, const std::string& data) {
    responseText_ += data;
}

void CFBRequest::connectionDidNotSaveCookies(platform::net::URLConnection&, const std::string& reason) {
    platform::logAt(platform::LogLevel::Warning, "CFBRequest: cookies not saved: %s", reason.c_str());
}

void CFBRequest::connectionDidFailWithError(platform::net::URLConnection&, const platform::Error& error) {
    // finish() runs first so loading() is already false when the delegate hears of the failure;
    // the Ref keeps this object alive if the delegate releases it.
    const platform::Ref<CFBRequest> self(this);
    finish();
    failWithError({error, {}});
}

void CFBRequest::connectionDidFinishLoading(platform::net::URLConnection&, const platform::net::URL&) {
    const platform::Ref<CFBRequest> self(this);
    // Moved out before finish() clears responseText_.
    const std::string data = std::move(responseText_);
    finish();
    handleResponseData(data);
}

void CFBRequest::finish() {
    responseText_.clear();
    connection_.reset();
}

void CFBRequest::handleResponseData(const std::string& data) {
    // Without a delegate the reply is not even parsed.
    if (!delegate_) return;
    delegate_->requestDidLoadRawResponse(*this, data);
    std::optional<CFBError> error;
    std::optional<platform::Value> result = parseJsonResponse(data, &error);
    if (error)
        failWithError(*error);
    else
        delegate_->requestDidLoad(
            *this, result ? *result : platform::Value(platform::Value::Data(data.begin(), data.end())));
}

void CFBRequest::failWithError(const CFBError& error) {
    if (delegate_) delegate_->requestDidFailWithError(*this, error);
}

std::optional<platform::Value> CFBRequest::parseJsonResponse(std::string_view data,
                                                             std::optional<CFBError>* error) {
    auto refuse = [&](std::int64_t code,
                      platform::Value::Dictionary userInfo) -> std::optional<platform::Value> {
        if (error) *error = CFBError{serviceError(code, userInfo), std::move(userInfo)};
        return std::nullopt;
    };
    // Bare "true" and "false" are checked before any JSON parsing: "true" becomes {"result":
    // "true"}, "false" a refusal with kGeneralErrorCode.
    if (data == "true") return platform::Value(platform::Value::Dictionary{{"result", "true"}});
    if (data == "false")
        return refuse(kGeneralErrorCode, {{"error_msg", "This operation can not be completed"}});
    QLJSON json;
    std::optional<platform::Value> parsed = json.objectWithString(data);
    // Parse failures and arrays return as they are, with no check for error keys.
    if (!parsed || parsed->isArray()) return parsed;
    const platform::Value::Dictionary& reply = parsed->asDictionary();
    if (reply.contains("error")) return refuse(kGeneralErrorCode, reply);
    // For example, {"error_code": 190, "error_msg": "..."} is refused with code 190 and that
    // message. A reply with an "error" key is caught first and gets kGeneralErrorCode instead.
    if (const platform::Value* code = reply.find("error_code")) return refuse(code->integerValue(), reply);
    if (reply.contains("error_msg") || reply.contains("error_reason")) {
        // "error_msg" or "error_reason" without "error" or "error_code" still returns the parsed
        // object, with the refusal set beside it. handleResponseData then reports only the
        // failure.
        if (!error) return std::nullopt;
        *error = CFBError{serviceError(kGeneralErrorCode, reply), reply};
    }
    return parsed;
}

}  // namespace quillet
