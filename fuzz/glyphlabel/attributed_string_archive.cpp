// Attributed strings decoded from keyed archives of any bytes: a string that decodes keeps the
// rules of its runs (the first at 0, each next one further on and inside the text), answers every
// query over its text, and archives into a string equal to itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "libs/GlyphLabel/ZAttributedString.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

using glyphlabel::ZAttributedString;
using glyphlabel::ZRange;

void checkRuns(const ZAttributedString& string) {
    const auto& runs = string.attributes();
    if (runs.empty() || runs[0]->index() != 0) __builtin_trap();
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i]->index() <= runs[i - 1]->index() || runs[i]->index() >= string.length()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::AutoreleasePool pool;
    auto decoder = platform::KeyedUnarchiver::fromData({reinterpret_cast<const char*>(data), size});
    if (!decoder) return 0;
    const platform::Ref<ZAttributedString> string = decoder->decodeObject<ZAttributedString>("root");
    if (!string) return 0;
    checkRuns(*string);

    string->description();
    string->enumerateAttributesInRange({}, glyphlabel::ZEnumerationReverse, [](auto&, ZRange, bool&) {});
    for (std::size_t i = 0; i < string->length(); ++i) {
        ZRange range;
        string->attribute(glyphlabel::ZForegroundColorAttributeName, i, &range, {0, string->length()});
    }
    const platform::Ref<glyphlabel::ZMutableAttributedString> edited =
        platform::Ref<glyphlabel::ZMutableAttributedString>::adopt(string->mutableCopy());
    edited->deleteCharactersInRange({string->length() / 3, string->length() / 3});
    edited->setAttributes({}, {0, edited->length() / 2});
    checkRuns(*edited);

    platform::KeyedArchiver archiver;
    archiver.encodeObject("root", string);
    const std::optional<std::string> again = archiver.encodedData();
    if (!again) __builtin_trap();
    auto redecoder = platform::KeyedUnarchiver::fromData(*again);
    if (!redecoder || !string->isEqual(redecoder->decodeObject<ZAttributedString>("root"))) __builtin_trap();
    return 0;
}
