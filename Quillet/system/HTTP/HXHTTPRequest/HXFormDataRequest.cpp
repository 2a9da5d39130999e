/*
 * Collects form values and file parts in the order added and turns them, once, into the request
 * body just before sending. The body is either URL-encoded `key=value` pairs joined by "&", or a
 * multipart body whose parts are split by a fixed boundary. All text goes through `encodedText` in
 * `stringEncoding_`, and file parts are appended from disk by path. The form body is built first,
 * and then the base `buildPostBody` runs. The set methods drop every earlier entry of the key
 * before adding the new one.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXFormDataRequest.h"

#include <algorithm>
#include <filesystem>

#include "platform/bytes/PercentEncoding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Unicode.h"

namespace quillet {

namespace {

// The one boundary used by every multipart body, written both into the Content-Type header and
// between the parts.
constexpr const char* kBoundary = "0xKhTmLbOuNdArY";

/// The IANA name of an encoding, as a "charset" parameter gives it.
std::string charsetName(unsigned encoding) {
    // Any encoding other than ASCII or Latin-1 is named "utf-8".
    switch (encoding) {
        case HXASCIIStringEncoding:
            return "us-ascii";
        case HXISOLatin1StringEncoding:
            return "iso-8859-1";
        default:
            return "utf-8";
    }
}

/// UTF-8 text as the bytes of `encoding`; nullopt when a character has no form in it.
std::optional<std::string> encodedText(const std::string& text, unsigned encoding) {
    // UTF-8 text is passed through as it is, without checking.
    if (encoding == HXUTF8StringEncoding) return text;
    const std::u16string units = platform::utf16FromUtf8(text);
    // Every encoding other than ASCII (and UTF-8, handled above) is treated as Latin-1. For
    // example, "é" (U+00E9) becomes the single byte 0xE9 in Latin-1 but gives nullopt in ASCII.
    // Characters outside the BMP become surrogate units above 0xFF, so they are always rejected.
    const char16_t highest = encoding == HXASCIIStringEncoding ? 0x7F : 0xFF;
    std::string bytes;
    for (const char16_t unit : units) {
        if (unit > highest) return std::nullopt;
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

/// A name inside a quoted header parameter: quotes and line ends would end the parameter or the
/// header early, letting a caller's text forge other parts.
std::string quotedParameter(const std::string& text) {
    // For example, the name `a"b` is written as `a%22b`, which keeps it inside its quotes.
    std::string out;
    for (const char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

platform::Error missingFileError(const std::string& path) {
    return networkRequestError(HXInternalErrorWhileBuildingRequestType, "No file exists at " + path);
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

HXFormDataRequest* HXFormDataRequest::requestWithURL(const std::string& url) {
    const std::optional<platform::net::URL> parsed = platform::net::URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return nullptr;
    return platform::autoreleased(new HXFormDataRequest(*parsed));
}

platform::Ref<HXHTTPRequest> HXFormDataRequest::copy() const {
    // `copySettingsTo` carries over the base request's settings; the form's own fields are copied
    // separately below.
    auto made = platform::Ref<HXFormDataRequest>::adopt(new HXFormDataRequest(url()));
    copySettingsTo(*made);
    made->postData_ = postData_;
    made->fileData_ = fileData_;
    made->postFormat_ = postFormat_;
    made->stringEncoding_ = stringEncoding_;
    return made;
}

void HXFormDataRequest::addPostValue(const std::string& value, const std::string& key) {
    postData_.push_back({key, value});
}

void HXFormDataRequest::setPostValue(const std::string& value, const std::string& key) {
    // For example, with values a=1, b=2 and a=3, calling setPostValue("4", "a") leaves b=2
    // followed by a=4.
    std::erase_if(postData_, [&](const PostValue& entry) { return entry.key == key; });
    addPostValue(value, key);
}

void HXFormDataRequest::addFile(const std::string& path, const std::string& key) {
    addFile(path, std::nullopt, std::nullopt, key);
}

void HXFormDataRequest::addFile(const std::string& path, std::optional<std::string> fileName,
                                std::optional<std::string> contentType, const std::string& key) {
    // The request fails at once, but the part is still added below.
    if (!isRegularFile(path)) failWithError(missingFileError(path));
    FilePart part;
    part.path = path;
    // For example, "/tmp/photo.jpg" gives "photo.jpg".
    part.fileName = fileName ? *fileName : std::filesystem::path(path).filename().string();
    part.contentType =
        contentType ? *contentType : mimeTypeForFileAtPath(path).value_or("application/octet-stream");
    part.key = key;
    fileData_.push_back(std::move(part));
}

void HXFormDataRequest::setFile(const std::string& path, const std::string& key) {
    setFile(path, std::nullopt, std::nullopt, key);
}

void HXFormDataRequest::setFile(const std::string& path, std::optional<std::string> fileName,
                                std::optional<std::string> contentType, const std::string& key) {
    removeFileParts(key);
    addFile(path, std::move(fileName), std::move(contentType), key);
}

void HXFormDataRequest::addData(const std::string& data, const std::string& key) {
    addData(data, "file", std::nullopt, key);
}

void HXFormDataRequest::addData(const std::string& data, std::optional<std::string> fileName,
                                std::optional<std::string> contentType, const std::string& key) {
    FilePart part;
    part.data = data;
    // The short overload passes "file"; a nullopt name from this overload becomes an empty file
    // name.
    part.fileName = fileName.value_or("");
    part.contentType = contentType.value_or("application/octet-stream");
    part.key = key;
    fileData_.push_back(std::move(part));
}

void HXFormDataRequest::setData(const std::string& data, const std::string& key) {
    setData(data, "file", std::nullopt, key);
}

void HXFormDataRequest::setData(const std::string& data, std::optional<std::string> fileName,
                                std::optional<std::string> contentType, const std::string& key) {
    removeFileParts(key);
    addData(data, std::move(fileName), std::move(contentType), key);
}

void HXFormDataRequest::removeFileParts(const std::string& key) {
    std::erase_if(fileData_, [&](const FilePart& part) { return part.key == key; });
}

std::string HXFormDataRequest::encodeURL(const std::string& text) const {
    const std::optional<std::string> bytes = encodedText(text, stringEncoding_);
    // Text that has no form in the encoding is sent as an empty key or value.
    if (!bytes) return "";
    // For example, "a b" becomes "a%20b", while "a-b.c_d" stays as it is.
    return platform::bytes::percentEncode(*bytes, "-._");
}

void HXFormDataRequest::appendPostString(const std::string& text) {
    // Text that cannot be encoded is dropped without any report.
    if (const std::optional<std::string> bytes = encodedText(text, stringEncoding_)) appendPostData(*bytes);
}

bool HXFormDataRequest::touchesFiles() const { return !fileData_.empty() || HXHTTPRequest::touchesFiles(); }

void HXFormDataRequest::buildPostBody() {
    // The body is built once, so changes made after the first build are not sent.
    if (haveBuiltPostBody()) return;
    if (!postData_.empty() || !fileData_.empty()) {
        // Files may be large: their body is built on disk and sent from there.
        if (!fileData_.empty()) setShouldStreamPostDataFromDisk(true);
        // Any format value other than URLEncoded, including an unknown number, gives a multipart
        // body.
        if (postFormat_ == URLEncoded)
            buildURLEncodedPostBody();
        else
            buildMultipartFormDataPostBody();
    }
    // The base class sizes the finished body, may turn a GET into a POST, sets Content-Length and
    // marks the body as built.
    HXHTTPRequest::buildPostBody();
}

void HXFormDataRequest::buildURLEncodedPostBody() {
    // Files cannot be URL-encoded: a form with any is sent as multipart.
    if (!fileData_.empty()) {
        // The format is changed for good, so copies and later reads see multipart.
        postFormat_ = MultipartFormData;
        buildMultipartFormDataPostBody();
        return;
    }
    addRequestHeader("Content-Type",
                     "application/x-www-form-urlencoded; charset=" + charsetName(stringEncoding_));
    // For example, a=1 and b="x y" give "a=1&b=x%20y", with no "&" after the last pair.
    for (std::size_t i = 0; i < postData_.size(); ++i)
        appendPostString(encodeURL(postData_[i].key) + "=" + encodeURL(postData_[i].value) +
                         (i + 1 < postData_.size() ? "&" : ""));
}

void HXFormDataRequest::buildMultipartFormDataPostBody() {
    const std::string boundary = kBoundary;
    addRequestHeader("Content-Type", "multipart/form-data; charset=" + charsetName(stringEncoding_) +
                                         "; boundary=" + boundary);
    // The separator starts with CRLF, which ends the content of the part before it.
    const std::string separator = "\r\n--" + boundary + "\r\n";
    appendPostString("--" + boundary + "\r\n");
    for (std::size_t i = 0; i < postData_.size(); ++i) {
        appendPostString("Content-Disposition: form-data; name=\"" + quotedParameter(postData_[i].key) +
                         "\"\r\n\r\n");
        appendPostString(postData_[i].value);
        // A separator follows a value only when another value or any file part comes after it.
        if (i + 1 < postData_.size() || !fileData_.empty()) appendPostString(separator);
    }
    for (std::size_t i = 0; i < fileData_.size(); ++i) {
        const FilePart& part = fileData_[i];
        appendPostString("Content-Disposition: form-data; name=\"" + quotedParameter(part.key) +
                         "\"; filename=\"" + quotedParameter(part.fileName) + "\"\r\n");
        appendPostString("Content-Type: " + part.contentType + "\r\n\r\n");
        // Parts added with `addData` carry their bytes in `data`; the bytes are appended raw, not
        // re-encoded.
        if (!part.path) {
            appendPostData(part.data);
        } else if (!appendPostDataFromFile(*part.path)) {
            // Gone since it was added: a body without it would be sent as if whole.
            failWithError(missingFileError(*part.path));
            return;
        }
        // The last file part gets no separator, only the closing delimiter.
        if (i + 1 < fileData_.size()) appendPostString(separator);
    }
    // For example, one value and one file give "--B\r\n…\r\n\r\nvalue\r\n--B\r\n…\r\nContent-Type:
    // …\r\n\r\n<bytes>\r\n--B--\r\n".
    appendPostString("\r\n--" + boundary + "--\r\n");
}

}  // namespace quillet
