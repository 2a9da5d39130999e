#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/GlyphLabel/ZAttributedString.h"

namespace glyphlabel::testing {

/// The plainest model of an attributed string: each character with its own attributes.
struct CharacterModel {
    std::u16string text;
    std::vector<ZAttributes> attributes;

    CharacterModel(std::u16string text = {}, const ZAttributes& all = {})
        : text(std::move(text)), attributes(this->text.size(), all) {}
};

/// One change, made the same way to an attributed string and to its model.
struct Edit {
    enum class Kind { Set, Add, Remove, ReplaceWithText, ReplaceWithAttributed, Delete };
    Kind kind;
    ZRange range;
    /// Set and Add: the attributes; Remove: their names; ReplaceWithAttributed: the new text's.
    ZAttributes attributes = {};
    std::u16string text = {};  // the replacing text

    void applyTo(ZMutableAttributedString& string) const;
    void applyTo(CharacterModel& model) const;
    std::string describe() const;
};

/// Failures when the runs break their rules (first at 0, increasing, inside the text, equal
/// neighbours merged) or disagree with the model, character by character.
::testing::AssertionResult matchesModel(const ZAttributedString& string, const CharacterModel& model);

}  // namespace glyphlabel::testing
