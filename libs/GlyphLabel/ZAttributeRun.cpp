#include "libs/GlyphLabel/ZAttributeRun.h"

#include <optional>

#include "platform/foundation/Format.h"
#include "platform/graphics/UIFont.h"

namespace glyphlabel {

namespace {

constexpr float kDefaultFontSize = 12;

std::string describe(const ZAttributeValue& value) {
    if (const auto* font = std::get_if<platform::Ref<ZFont>>(&value)) {
        return *font ? (*font)->description() : "(null)";
    }
    if (const auto* color = std::get_if<platform::Color>(&value)) {
        return platform::format("RGBA(%g, %g, %g, %g)", color->red, color->green, color->blue, color->alpha);
    }
    return platform::format("%g", std::get<double>(value));
}

/// Defaults made one by one on first use and kept for the life of the program.
class DefaultAttributes {
public:
    static const ZAttributeValue* value(const std::string& name) {
        static DefaultAttributes* shared = new DefaultAttributes();
        auto found = shared->values_.find(name);
        if (found == shared->values_.end()) {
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
        if (name == ZUnderlineStyleAttributeName) return 0.0;
        return std::nullopt;
    }

    ZAttributes values_;
};

}  // namespace

bool attributeValuesEqual(const ZAttributeValue& a, const ZAttributeValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* font = std::get_if<platform::Ref<ZFont>>(&a)) {
        const ZFont* other = std::get<platform::Ref<ZFont>>(b).get();
        return font->get() == other || (font->get() && font->get()->isEqual(other));
    }
    return a == b;
}

ZAttributeRun* ZAttributeRun::attributeRunWithIndex(std::size_t index, ZAttributes attributes) {
    return platform::autoreleased(new ZAttributeRun(index, std::move(attributes)));
}

ZAttributeRun* ZAttributeRun::copy() const { return new ZAttributeRun(index_, attributes_); }

bool ZAttributeRun::isEqual(const platform::Object* other) const {
    const auto* run = dynamic_cast<const ZAttributeRun*>(other);
    if (!run || run->index_ != index_ || run->attributes_.size() != attributes_.size()) return false;
    for (const auto& [name, value] : attributes_) {
        const auto found = run->attributes_.find(name);
        if (found == run->attributes_.end() || !attributeValuesEqual(value, found->second)) return false;
    }
    return true;
}

std::string ZAttributeRun::description() const {
    std::string entries;
    for (const auto& [name, value] : attributes_) {
        if (!entries.empty()) entries += ' ';
        entries += name + "=" + describe(value);
    }
    return platform::format("<%s: %p index=%lu attributes={%s}>", className().c_str(),
                            static_cast<const void*>(this), static_cast<unsigned long>(index_),
                            entries.c_str());
}

const ZAttributeValue* getValueOrDefaultForRun(const ZAttributeRun& run, const std::string& name) {
    const auto found = run.attributes().find(name);
    return found != run.attributes().end() ? &found->second : DefaultAttributes::value(name);
}

std::vector<platform::Ref<ZAttributeRun>> attributeRunForFont(ZFont* font) {
    ZAttributes attributes;
    attributes.emplace(ZFontAttributeName, platform::Ref<ZFont>(font));
    return {platform::Ref<ZAttributeRun>::adopt(new ZAttributeRun(0, std::move(attributes)))};
}

}  // namespace glyphlabel
