// An authorize page's visible text as a page may show it: a PIN read from it is seven ASCII digits
// that the text holds with a non-digit after them, and it passes validation. The same text cut as a
// status message stays well-formed UTF-8 with its dots at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Quillet/connectors/Twitter/TwitterMessage.h"
#include "Quillet/connectors/Twitter/TwitterPin.h"
#include "platform/foundation/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto pin = quillet::twitterPinInPageText(text)) {
        if (pin->size() != 7 || !quillet::validateAuthPin(pin)) std::abort();
        const std::size_t at = text.find(*pin);
        if (at == std::string_view::npos || at + 7 >= text.size()) std::abort();
    }
    for (const int length : {4, 5, 17, 140}) {
        const std::string cut = quillet::twitter_message::trim(std::string(text), length);
        if (!platform::isValidUtf8(cut) || !cut.ends_with("...") ||
            quillet::twitter_message::length(cut) > length)
            std::abort();
    }
    return 0;
}
