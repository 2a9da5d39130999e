/*
 * Reads the player document's members, with null standing in for absent ones, and posts goods and
 * balances by rewriting the whole document as the post body.
 */
#include "Quillet/core/server/CCPlayerData.h"

#include "Quillet/core/json/QLJSON.h"

namespace quillet {

using platform::Value;

const Value& CCPlayerData::member(const char* key) const {
    // Without a dictionary, every member reads as the shared null value, so callers can test
    // isNull without checking dataAvailable first.
    return _mainDataDictionary ? (*_mainDataDictionary)[key] : Value::null();
}

const Value& CCPlayerData::nonEmptyMember(const char* key) const {
    const Value& value = member(key);
    const bool empty = (value.isDictionary() && value.asDictionary().empty()) ||
                       (value.isArray() && value.asArray().empty()) ||
                       (value.isString() && value.asString().empty());
    return empty ? Value::null() : value;
}

std::int64_t CCPlayerData::integerOr(const char* key, std::int64_t absent) const {
    const Value& value = member(key);
    return value.isNull() ? absent : value.integerValue();
}

std::optional<std::string> CCPlayerData::quilletplayerid() const {
    const Value& value = member("quilletplayerid");
    if (value.isNull()) return std::nullopt;
    // The text is built from the full integer value, not from a narrower type.
    return std::to_string(value.integerValue());
}

void CCPlayerData::prepareForPost() {
    if (!_mainDataDictionary) _mainDataDictionary.emplace();
}

void CCPlayerData::setPostedMember(const char* key, const Value& value) {
    prepareForPost();
    _mainDataDictionary->set(key, value);
    QLJSON json;
    // The whole dictionary becomes the body, not only the changed member. Each set therefore
    // re-serializes everything received plus the update.
    _postData = json.stringWithObject(Value(*_mainDataDictionary));
}

}  // namespace quillet
