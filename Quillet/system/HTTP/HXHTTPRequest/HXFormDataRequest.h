#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"

namespace quillet {

/// A request that posts a form: values and files collected in the order added, turned into a
/// URL-encoded or multipart body just before it is sent. Every text of the body is written in
/// `stringEncoding` (UTF-8 unless changed). Fill it on one thread before starting it; the body is
/// built once, so later changes are not sent.
class HXFormDataRequest : public HXHTTPRequest {
public:
    PF_NO_FACTORY(HXFormDataRequest, node);

    enum PostFormat : int { MultipartFormData = 0, URLEncoded = 1 };

    struct PostValue {
        std::string key;
        std::string value;
    };
    /// One file part: the file at `path`, or the bytes of `data` when there is no path.
    struct FilePart {
        std::optional<std::string> path;
        std::string data;
        std::string contentType;
        std::string fileName;
        std::string key;
    };

    /// A new autoreleased request; nullptr for a URL that is not absolute http or https.
    static HXFormDataRequest* requestWithURL(const std::string& url);

    /// A form request with the request's copied settings, its values and files, its format and
    /// encoding.
    platform::Ref<HXHTTPRequest> copy() const override;

    void addPostValue(const std::string& value, const std::string& key);
    /// Replaces every value of the key with this one, which goes last.
    void setPostValue(const std::string& value, const std::string& key);
    /// Adds the file at `path`; without a file name it is the path's last component, without a
    /// content type the one its extension names. A path that is no readable file fails the request
    /// at once with code 6 (the part is still kept).
    void addFile(const std::string& path, const std::string& key);
    void addFile(const std::string& path, std::optional<std::string> fileName,
                 std::optional<std::string> contentType, const std::string& key);
    void setFile(const std::string& path, const std::string& key);
    void setFile(const std::string& path, std::optional<std::string> fileName,
                 std::optional<std::string> contentType, const std::string& key);
    /// Adds bytes as a file part, named "file" and typed "application/octet-stream" unless given.
    void addData(const std::string& data, const std::string& key);
    void addData(const std::string& data, std::optional<std::string> fileName,
                 std::optional<std::string> contentType, const std::string& key);
    void setData(const std::string& data, const std::string& key);
    void setData(const std::string& data, std::optional<std::string> fileName,
                 std::optional<std::string> contentType, const std::string& key);

    const std::vector<PostValue>& postData() const { return postData_; }
    const std::vector<FilePart>& fileData() const { return fileData_; }
    /// File parts are read from disk too.
    bool touchesFiles() const override;
    int postFormat() const { return postFormat_; }
    void setPostFormat(int format) { postFormat_ = format; }
    unsigned stringEncoding() const { return stringEncoding_; }
    void setStringEncoding(unsigned encoding) { stringEncoding_ = encoding; }

    /// Percent-escapes a key or value: everything but letters, digits, "-", "." and "_", as the
    /// bytes of `stringEncoding`; "" when the text has no form in it.
    std::string encodeURL(const std::string& text) const;

protected:
    explicit HXFormDataRequest(platform::net::URL url) : HXHTTPRequest(std::move(url)) {}
    void buildPostBody() override;

private:
    void buildURLEncodedPostBody();
    void buildMultipartFormDataPostBody();
    /// Appends the text in `stringEncoding` (nothing when it has no form in it).
    void appendPostString(const std::string& text);
    void removeFileParts(const std::string& key);

    std::vector<PostValue> postData_;
    std::vector<FilePart> fileData_;
    int postFormat_ = URLEncoded;
    unsigned stringEncoding_ = HXUTF8StringEncoding;
};

}  // namespace quillet
