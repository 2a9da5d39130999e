#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/json/QLJsonWriter.h"

namespace quillet {

/// One parser and one writer behind one object. After a failure its own trace is a copy of the
/// failing part's, and an error out-parameter, when given, receives the outermost error.
class QLJSON : public QLJsonBase, public QLJsonParsing, public QLJsonWriting {
public:
    QLJSON();

    std::optional<platform::Value> objectWithString(std::optional<std::string_view> text) override;
    /// Any single value when allowScalar, else only an object or an array.
    [[nodiscard]] std::optional<platform::Value> objectWithString(std::optional<std::string_view> text,
                                                                  bool allowScalar,
                                                                  std::optional<platform::Error>* error);
    [[nodiscard]] std::optional<platform::Value> fragmentWithString(std::optional<std::string_view> text,
                                                                    std::optional<platform::Error>* error);
    [[nodiscard]] std::optional<platform::Value> objectWithString(std::optional<std::string_view> text,
                                                                  std::optional<platform::Error>* error);

    std::optional<std::string> stringWithObject(const platform::Value& value) override;
    [[nodiscard]] std::optional<std::string> stringWithObject(const platform::Value& value, bool allowScalar,
                                                              std::optional<platform::Error>* error);
    [[nodiscard]] std::optional<std::string> stringWithFragment(const platform::Value& value,
                                                                std::optional<platform::Error>* error);
    [[nodiscard]] std::optional<std::string> stringWithObject(const platform::Value& value,
                                                              std::optional<platform::Error>* error);

    /// The parser's limit; setting it sets both parts'.
    unsigned maxDepth() const override { return jsonParser_.maxDepth(); }
    void setMaxDepth(unsigned maxDepth) override;
    bool humanReadable() const override { return jsonWriter_.humanReadable(); }
    void setHumanReadable(bool humanReadable) override { jsonWriter_.setHumanReadable(humanReadable); }
    bool sortKeys() const override { return jsonWriter_.sortKeys(); }
    void setSortKeys(bool sortKeys) override { jsonWriter_.setSortKeys(sortKeys); }

private:
    /// Keeps a failed part's trace and hands out its outermost error.
    template <class Result>
    Result failedThrough(const QLJsonBase& part, Result result, std::optional<platform::Error>* error);

    QLJsonParser jsonParser_;
    QLJsonWriter jsonWriter_;
};

}  // namespace quillet
