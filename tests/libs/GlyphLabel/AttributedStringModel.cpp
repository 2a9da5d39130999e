/*
 * Keeps a plain per-character model in step with a ZMutableAttributedString, so tests can check
 * the string's run bookkeeping against the simplest possible representation. Each Edit is applied
 * once to the string and once to a CharacterModel. matchesModel then compares the two in a fixed
 * order: first the run list's own rules, then the text, then each character's attributes. describe
 * labels a failing edit. The model must hold exactly one attributes entry per character of its
 * text; the model branch of applyTo keeps this by erasing and inserting as many entries as
 * characters it removes and adds.
 */
#include "tests/libs/GlyphLabel/AttributedStringModel.h"

#include <gtest/gtest.h>

#include "platform/foundation/Format.h"
#include "platform/foundation/Unicode.h"

namespace glyphlabel::testing {

// Each kind goes to the string's matching mutator; the model branch below must give the same
// result by plain per-character work.
void Edit::applyTo(ZMutableAttributedString& string) const {
    switch (kind) {
        case Kind::Set:
            string.setAttributes(attributes, range);
            break;
        case Kind::Add:
            string.addAttributes(attributes, range);
            break;
        case Kind::Remove:
            // Only the names in the attributes map are used; their values are ignored, as in the
            // model branch.
            for (const auto& entry : attributes) string.removeAttribute(entry.first, range);
            break;
        case Kind::ReplaceWithText:
            string.replaceCharactersInRange(range, text);
            break;
        case Kind::ReplaceWithAttributed: {
            // The replacement carries the edit's attributes over all of its new text.
            const platform::Ref<ZAttributedString> replacement =
                platform::Ref<ZAttributedString>::adopt(new ZAttributedString(text, attributes));
            string.replaceCharactersInRange(range, *replacement);
            break;
        }
        case Kind::Delete:
            string.deleteCharactersInRange(range);
            break;
    }
}

void Edit::applyTo(CharacterModel& model) const {
    // The range must lie inside the text; these iterators are not range-checked.
    const auto first = model.attributes.begin() + static_cast<std::ptrdiff_t>(range.location);
    const auto last = first + static_cast<std::ptrdiff_t>(range.length);
    switch (kind) {
        case Kind::Set:
            // Set replaces each character's whole map, so names missing from the edit's attributes
            // are dropped.
            std::fill(first, last, attributes);
            break;
        case Kind::Add:
            for (auto each = first; each != last; ++each) {
                // insert_or_assign overwrites the value of a name already present and leaves every
                // other name alone.
                for (const auto& [name, value] : attributes) each->insert_or_assign(name, value);
            }
            break;
        case Kind::Remove:
            for (auto each = first; each != last; ++each) {
                for (const auto& entry : attributes) each->erase(entry.first);
            }
            break;
        case Kind::ReplaceWithText:
        case Kind::ReplaceWithAttributed:
        case Kind::Delete: {
            // Delete inserts nothing. ReplaceWithText gives its new characters empty attributes,
            // and ReplaceWithAttributed gives them the edit's attributes. For example, "abcd" with
            // range (1, 2) and text "XYZ" becomes "aXYZd", and the attributes vector goes from 4
            // to 2 to 5 entries.
            const std::u16string inserted = kind == Kind::Delete ? u"" : text;
            const ZAttributes each = kind == Kind::ReplaceWithAttributed ? attributes : ZAttributes{};
            // first and last stay valid here because the attributes vector is not touched until
            // the erase.
            model.text.replace(range.location, range.length, inserted);
            // erase returns the position where the removed entries stood, so the new entries start
            // at range.location.
            const auto at = model.attributes.erase(first, last);
            model.attributes.insert(at, inserted.size(), each);
            break;
        }
    }
}

std::string Edit::describe() const {
    // The names are indexed by the Kind's integer value, so their order must follow the
    // enumerators.
    static const char* const names[] = {"set", "add", "remove", "replace", "replace attributed", "delete"};
    return platform::format("%s (%zu, %zu) \"%s\" %zu attributes", names[static_cast<int>(kind)],
                            range.location, range.length, platform::utf8FromUtf16(text).c_str(),
                            attributes.size());
}

::testing::AssertionResult matchesModel(const ZAttributedString& string, const CharacterModel& model) {
    const ZAttributeRuns& runs = string.attributes();
    // The string fails when it has no runs or when its first run does not start at character 0.
    if (runs.empty() || runs.front()->index() != 0) {
        return ::testing::AssertionFailure() << "no run at 0: " << string.description();
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        // Each start must lie after the one before and before the end of the text, so no run is
        // empty or lies past the text.
        if (runs[i]->index() <= runs[i - 1]->index() || runs[i]->index() >= string.length()) {
            return ::testing::AssertionFailure() << "run " << i << " out of place: " << string.description();
        }
        // Neighbouring runs with equal attributes should have been merged into one.
        if (attributesEqual(runs[i]->attributes(), runs[i - 1]->attributes())) {
            return ::testing::AssertionFailure()
                   << "runs " << i - 1 << " and " << i << " are equal: " << string.description();
        }
    }
    // The text is compared only after the run checks, so a failure reports the first rule broken.
    if (string.string() != model.text) {
        return ::testing::AssertionFailure()
               << "text \"" << platform::utf8FromUtf16(string.string()) << "\", expected \""
               << platform::utf8FromUtf16(model.text) << "\"";
    }
    // attributesAtIndex is checked one character at a time, which tests what the runs hold
    // whatever way they are split.
    for (std::size_t i = 0; i < model.text.size(); ++i) {
        if (!attributesEqual(string.attributesAtIndex(i), model.attributes[i])) {
            return ::testing::AssertionFailure() << "character " << i << " differs: " << string.description();
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace glyphlabel::testing
