/*
 * Implements attribute runs: their equality, description, keyed archiving and decoding, and the
 * fallback to default attribute values. Encoding writes the run's index and a dictionary in which
 * colours become four-component dictionaries and numbers stay plain values. Decoding is registered
 * with the unarchiver during static initialisation, and it rebuilds a run only when every value is
 * a finite number or a complete colour. getValueOrDefaultForRun looks in the run's own map first
 * and otherwise uses a table of defaults that is built lazily and never freed.
 */
#include "libs/GlyphLabel/ZAttributeRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/graphics/UIFont.h"

namespace glyphlabel {

namespace {

// Size in points of the system font used as the default font attribute.
constexpr float kDefaultFontSize = 12;

constexpr const char* kCodingClassName = "ZAttributeRun";
constexpr const char* kIndexKey = "index";
constexpr const char* kAttributesKey = "attributes";
// unarchivedColor reads these keys in this order to fill red, green, blue and alpha, so the order
// must match the Color constructor's argument order.
constexpr std::array<const char*, 4> kColorComponentKeys = {"red", "green", "blue", "alpha"};

platform::ArchivedItem archivedValue(const ZAttributeValue& value) {
    if (const auto* color = std::get_if<platform::Color>(&value)) {
        // The dictionary's keys are the component names, so it reads back with unarchivedColor.
        return platform::Value(platform::Value::Dictionary{{kColorComponentKeys[0], color->red},
                                                           {kColorComponentKeys[1], color->green},
                                                           {kColorComponentKeys[2], color->blue},
                                                           {kColorComponentKeys[3], color->alpha}});
    }
    if (const auto* number = std::get_if<double>(&value)) return platform::Value(*number);
    // A font: the null object fails the archive.
    return static_cast<const platform::Coding*>(nullptr);
}

/// Only finite numbers: a NaN would not even equal itself.
std::optional<double> unarchivedNumber(const platform::UnarchivedItem& item) {
    // When the item is not a plain value the pointer is null, and the item is refused as a number.
    const platform::Value* value = item.value();
    if (!value || !value->isNumber() || !std::isfinite(value->doubleValue())) return std::nullopt;
    return value->doubleValue();
}

std::optional<platform::Color> unarchivedColor(const platform::UnarchivedItem::Dictionary& entries) {
    // Exactly four entries are required, and each of the four keys must be found below, so a
    // dictionary with an extra or missing key is not a colour.
    if (entries.size() != kColorComponentKeys.size()) return std::nullopt;
    std::array<float, 4> components{};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto named = [&](const auto& entry) { return entry.first == kColorComponentKeys[i]; };
        const auto found = std::find_if(entries.begin(), entries.end(), named);
        const std::optional<double> component =
            found != entries.end() ? unarchivedNumber(found->second) : std::nullopt;
        // A double can be finite and still overflow float: 1e300 passes unarchivedNumber but
        // becomes infinity after narrowing, so the check is repeated on the float.
        if (!component || !std::isfinite(static_cast<float>(*component))) return std::nullopt;
        components[i] = static_cast<float>(*component);
    }
    return platform::Color{components[0], components[1], components[2], components[3]};
}

std::optional<ZAttributeValue> unarchivedValue(const platform::UnarchivedItem& item) {
    // Numbers are tried first and colour dictionaries second; strings, arrays and objects yield
    // nothing, which refuses the run.
    if (const std::optional<double> number = unarchivedNumber(item)) return *number;
    if (const auto* entries = item.dictionary()) {
        if (auto color = unarchivedColor(*entries)) return *color;
    }
    return std::nullopt;
}

/// A run whose index is not a count or whose attributes are not a dictionary of finite numbers
/// and colours is refused.
platform::Ref<platform::Object> decodeRun(platform::KeyedUnarchiver& decoder) {
    const platform::Value index = decoder.decodeValue(kIndexKey);
    const platform::UnarchivedItem attributes = decoder.decodeItem(kAttributesKey);
    const auto* entries = attributes.dictionary();
    // A negative or non-integer index, or attributes that are not a dictionary, make the run fail
    // to decode.
    if (!index.isInteger() || index.asInteger() < 0 || !entries) return nullptr;
    ZAttributes decoded;
    for (const auto& [name, item] : *entries) {
        std::optional<ZAttributeValue> value = unarchivedValue(item);
        // One unreadable value refuses the whole run; the entry is never just skipped.
        if (!value) return nullptr;
        decoded.emplace(name, std::move(*value));
    }
    return platform::Ref<platform::Object>::adopt(
        new ZAttributeRun(static_cast<std::size_t>(index.asInteger()), std::move(decoded)));
}

// Runs during static initialisation so the unarchiver knows the class name before any archive is
// read; the bool exists only to trigger the call.
[[maybe_unused]] const bool registeredForCoding = [] {
    platform::KeyedUnarchiver::registerClass(kCodingClassName, &decodeRun);
    return true;
}();

/// Defaults made one by one on first use and kept for the life of the program.
class DefaultAttributes {
public:
    static const ZAttributeValue* value(const std::string& name) {
        // The table is allocated once and never deleted. std::map nodes do not move when entries
        // are added, so every pointer handed out stays valid.
        static DefaultAttributes* shared = new DefaultAttributes();
        auto found = shared->values_.find(name);
        if (found == shared->values_.end()) {
            // Names without a default are not stored, so each later lookup of such a name calls
            // make again and returns null.
            auto made = make(name);
            if (!made) return nullptr;
            found = shared->values_.emplace(name, std::move(*made)).first;
        }
        return &found->second;
    }

private:
    static std::optional<ZAttributeValue> make(const std::string& name) {
        if (name == ZFontAttributeName) {
            return platform::Ref<ZFont>(
                ZFont::fontWithUIFont(platform::UIFont::systemFontOfSize(kDefaultFontSize)));
        }
        if (name == ZForegroundColorAttributeName) return platform::Color::black();
        if (name == ZBackgroundColorAttributeName) return platform::Color::clear();
        // Underline style 0 means no underline.
        if (name == ZUnderlineStyleAttributeName) return 0.0;
        return std::nullopt;
    }

    ZAttributes values_;
};

}  // namespace

bool attributeValuesEqual(const ZAttributeValue& a, const ZAttributeValue& b) {
    // Comparing the variant index first guarantees that the std::get on b below holds the same
    // alternative and cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* font = std::get_if<platform::Ref<ZFont>>(&a)) {
        const ZFont* other = std::get<platform::Ref<ZFont>>(b).get();
        // Two null fonts, or the same font object, are equal. A null font never equals a non-null
        // one, and isEqual is only called on a non-null left side.
        return font->get() == other || (font->get() && font->get()->isEqual(other));
    }
    // Colours and doubles use the variant's ==, which compares doubles numerically.
    return a == b;
}

ZAttributeRun* ZAttributeRun::attributeRunWithIndex(std::size_t index, ZAttributes attributes) {
    // The result is autoreleased, unlike copy, whose result the caller owns.
    return platform::autoreleased(new ZAttributeRun(index, std::move(attributes)));
}

ZAttributeRun* ZAttributeRun::copy() const { return new ZAttributeRun(index_, attributes_); }

bool attributesEqual(const ZAttributes& a, const ZAttributes& b) {
    // Map keys are unique, so equal sizes plus every key of a being found in b with an equal value
    // means both maps hold the same names.
    if (a.size() != b.size()) return false;
    for (const auto& [name, value] : a) {
        const auto found = b.find(name);
        if (found == b.end() || !attributeValuesEqual(value, found->second)) return false;
    }
    return true;
}

std::string describeAttributeValue(const ZAttributeValue& value) {
    if (const auto* font = std::get_if<platform::Ref<ZFont>>(&value)) {
        return *font ? (*font)->description() : "(null)";
    }
    if (const auto* color = std::get_if<platform::Color>(&value)) {
        return platform::format("RGBA(%g, %g, %g, %g)", color->red, color->green, color->blue, color->alpha);
    }
    // Only a double is left here; %g prints 1.0 as "1" and 0.5 as "0.5".
    return platform::format("%g", std::get<double>(value));
}

bool ZAttributeRun::isEqual(const platform::Object* other) const {
    const auto* run = dynamic_cast<const ZAttributeRun*>(other);
    // The dynamic_cast yields null for an object that is not a run, so such a comparison is false.
    return run && run->index_ == index_ && attributesEqual(run->attributes_, attributes_);
}

std::string ZAttributeRun::description() const {
    std::string entries;
    for (const auto& [name, value] : attributes_) {
        // Entries are space-separated and follow the map's key order.
        if (!entries.empty()) entries += ' ';
        entries += name + "=" + describeAttributeValue(value);
    }
    return platform::format("<%s: %p index=%lu attributes={%s}>", className().c_str(),
                            static_cast<const void*>(this), static_cast<unsigned long>(index_),
                            entries.c_str());
}

std::string ZAttributeRun::codingClassName() const { return kCodingClassName; }

void ZAttributeRun::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeValue(kIndexKey, platform::Value(index_));
    platform::ArchivedItem::Dictionary entries;
    // Every entry is archived, including fonts, whose null item makes the whole archive fail.
    for (const auto& [name, value] : attributes_) entries.emplace_back(name, archivedValue(value));
    coder.encodeItem(kAttributesKey, platform::ArchivedItem(std::move(entries)));
}

const ZAttributeValue* getValueOrDefaultForRun(const ZAttributeRun& run, const std::string& name) {
    const auto found = run.attributes().find(name);
    // The run's own value takes precedence even when it equals the default; the pointer returned
    // is into the run's map and lives only as long as the run.
    return found != run.attributes().end() ? &found->second : DefaultAttributes::value(name);
}

std::vector<platform::Ref<ZAttributeRun>> attributeRunForFont(ZFont* font) {
    ZAttributes attributes;
    attributes.emplace(ZFontAttributeName, platform::Ref<ZFont>(font));
    // Index 0 makes the single run cover the whole text; adopt takes the new object's only
    // reference.
    return {platform::Ref<ZAttributeRun>::adopt(new ZAttributeRun(0, std::move(attributes)))};
}

}  // namespace glyphlabel
