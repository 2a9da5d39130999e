#pragma once

#include <string>

#include "libs/nimbrel2d/CCAtlasNode.h"
#include "libs/nimbrel2d/CCLabelProtocol.h"

namespace nimbrel2d {

/// A text shown with one tile of a character map per byte: tile t shows the character
/// `startCharMap` + t, tiles counted left to right, then row by row from the top.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
public:
    PF_NO_FACTORY(CCLabelAtlas, node);
    static CCLabelAtlas* labelWithString(const std::string& string, const std::string& charMapFile,
                                         int itemWidth, int itemHeight, char startCharMap);
    /// The older name of labelWithString.
    static CCLabelAtlas* labelAtlasWithString(const std::string& string, const std::string& charMapFile,
                                              int itemWidth, int itemHeight, char startCharMap) {
        return labelWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    }
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& charMapFile,
                                      int itemWidth, int itemHeight, char startCharMap);

    const std::string& string() const override { return string_; }
    /// Grows the atlas when the text is longer than ever; the size is one tile per byte.
    void setString(const std::string& string) override;

    void updateAtlasValues() override;
    /// Only as many quads as the text has bytes.
    void draw() override;

protected:
    ~CCLabelAtlas() override = default;

private:
    std::string string_;
    char mapStartChar_ = 0;
};

}  // namespace nimbrel2d
