/*
 * Lays out UTF-16 text in attribute runs one line at a time. layOut calls fillLine, which walks
 * the characters, crosses into later runs and records the last break point. breakOverfullLine or
 * truncateTail then settles where the line ends, and drawLine paints it when there is a context.
 * Only one run is loaded at a time: loadRun fills the shared glyphs_ and advances_ with that run's
 * glyphs, so indices into them are glyph numbers within the loaded run. Any step that looks at
 * another run must reload it. totalHeight_ and lastLine_ carry over from line to line.
 */
#include "libs/GlyphLabel/TextLayout.h"

#include <algorithm>

#include "platform/foundation/Unicode.h"
#include "platform/graphics/BitmapContext.h"

namespace glyphlabel {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kNextLine = 0x0085;
constexpr char16_t kEllipsis = 0x2026;

platform::Color colorAttribute(const ZAttributeRun& run, const char* name) {
    const ZAttributeValue* value = getValueOrDefaultForRun(run, name);
    const auto* color = value ? std::get_if<platform::Color>(value) : nullptr;
    // A missing value, or one that is not a colour, gives clear, which drawRunPiece reads as no
    // background.
    return color ? *color : platform::Color::clear();
}

bool isUnderlined(const ZAttributeRun& run) {
    const ZAttributeValue* value = getValueOrDefaultForRun(run, ZUnderlineStyleAttributeName);
    const auto* style = value ? std::get_if<double>(value) : nullptr;
    // The style is a byte: only its low eight bits count.
    return style && static_cast<std::uint8_t>(static_cast<std::int64_t>(*style)) != 0;
}

}  // namespace

TextLayout::TextLayout(platform::BitmapContext* context, std::u16string_view text,
                       const std::vector<platform::Ref<ZAttributeRun>>& runs,
                       platform::CGSize constrainedSize, unsigned maxLines, LineBreakMode lineBreakMode,
                       TextAlignment alignment, bool ignoreColor)
    : context_(context),
      text_(text),
      runs_(runs),
      constrained_(constrainedSize),
      maxLines_(maxLines),
      mode_(lineBreakMode),
      alignment_(alignment),
      ignoreColor_(ignoreColor) {
    // This runs before the run bounds are computed, because it shifts run indices.
    if (maxLines_ == 1) replaceNewlinesWithSpaces();
    const std::size_t length = text_.size();
    std::size_t longest = 0;
    for (std::size_t n = 0; n < runs_.size(); ++n) {
        // The first run starts at 0 whatever its index. Each end is clamped between its start and
        // the text length. Example: length 10 with runs at 0, 4 and 20 gives [0,4), [4,10) and
        // [10,10).
        const std::size_t start = n == 0 ? 0 : std::min(runs_[n]->index(), length);
        const std::size_t end =
            n + 1 < runs_.size() ? std::clamp(runs_[n + 1]->index(), start, length) : length;
        runBounds_.emplace_back(start, end);
        longest = std::max(longest, end - start);
    }
    // One spare slot for an ellipsis after a run's last glyph.
    glyphs_.resize(longest + 1);
    // A run never has more glyphs than UTF-16 units, so the longest run plus one slot always fits.
    advances_.resize(longest + 1);
}

void TextLayout::replaceNewlinesWithSpaces() {
    std::u16string single;
    std::vector<std::size_t> dropped;  // indices, in the original text, of the line feeds of CR LF pairs
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!platform::isNewlineCharacter(text_[i])) {
            single.push_back(text_[i]);
            continue;
        }
        single.push_back(kSpace);
        // A CR LF pair becomes one space, and the LF's index is recorded. Example: "a\r\nb"
        // becomes "a b", with dropped holding {2}.
        if (text_[i] == kCarriageReturn && i + 1 < text_.size() && text_[i + 1] == kLineFeed)
            dropped.push_back(++i);
    }
    text_ = std::move(single);
    if (dropped.empty()) return;
    // Runs after a dropped unit start that much earlier.
    for (auto& run : runs_) {
        const auto shift = static_cast<std::size_t>(
            std::lower_bound(dropped.begin(), dropped.end(), run->index()) - dropped.begin());
        if (shift > 0) {
            // A new run is made rather than changing the existing object.
            run = platform::Ref<ZAttributeRun>::adopt(
                new ZAttributeRun(run->index() - shift, run->attributes()));
        }
    }
}

void TextLayout::loadRun(std::size_t n) {
    run_ = n;
    std::tie(runStart_, runEnd_) = runBounds_[n];
    runInfo_ = readRunInformation(runs_, tables_, n);
    std::size_t mapped = 0;
    mapCharactersToGlyphsInFont(runInfo_.table, text_.data() + runStart_, runEnd_ - runStart_, glyphs_.data(),
                                &mapped);
    // Surrogate pairs inside the run count as one glyph, so this can be less than the run's
    // length.
    runGlyphCount_ = glyphNumberAt(runEnd_);
    // A font that cannot give advances lays its glyphs out with none.
    if (runInfo_.font)
        (void)mapGlyphsToAdvancesInFont(*runInfo_.font, mapped, glyphs_.data(), advances_.data());
    // Characters the font cannot map (no usable table) take no room.
    std::fill(advances_.begin() + static_cast<std::ptrdiff_t>(runInfo_.font ? mapped : 0),
              advances_.begin() + static_cast<std::ptrdiff_t>(runGlyphCount_), 0.0f);
}

std::size_t TextLayout::runContaining(std::size_t index) const {
    std::size_t n = run_;
    while (index >= runBounds_[n].second && n + 1 < runs_.size()) ++n;
    return n;
}

bool TextLayout::isPairAt(std::size_t index) const {
    // A pair must lie wholly inside the loaded run; a high surrogate at the run's end counts
    // alone.
    return platform::isHighSurrogate(text_[index]) && index + 1 < runEnd_ &&
           platform::isLowSurrogate(text_[index + 1]);
}

std::size_t TextLayout::glyphNumberAt(std::size_t index) const {
    std::size_t glyph = 0;
    // Counts from the run start, with pairs as one glyph. Example: a run "a", surrogate pair, "b"
    // gives index 3 glyph 2.
    for (std::size_t i = runStart_; i < index; i += isPairAt(i) ? 2 : 1) ++glyph;
    return glyph;
}

float TextLayout::fontLeading() const { return runInfo_.font ? runInfo_.font->leading() : 0; }
float TextLayout::fontAscender() const { return runInfo_.font ? runInfo_.font->ascender() : 0; }

platform::CGSize TextLayout::layOut() {
    // Empty text or no runs measures as zero and draws nothing.
    if (runs_.empty() || text_.empty()) return {0, 0};
    loadRun(0);
    float widest = 0;
    std::size_t index = 0, glyph = 0;
    unsigned lineNumber = 0;
    while (index < text_.size() && !lastLine_) {
        ++lineNumber;
        lastLine_ = maxLines_ != 0 && lineNumber == maxLines_;
        Line line;
        fillLine(line, index, glyph);
        // Truncation applies only when text remains after this last line.
        if (lastLine_ && mode_ == LineBreakMode::TailTruncation &&
            line.endIndex + line.skipped < text_.size()) {
            truncateTail(line);
        }
        widest = std::max(widest, line.width);
        if (context_) drawLine(line);
        totalHeight_ += line.leading;
        index = line.endIndex + line.skipped;
        // This assumes each skipped unit (a newline or a space after a word break) is one glyph.
        glyph = line.endGlyph + line.skipped;
    }
    return {widest, totalHeight_};
}

void TextLayout::fillLine(Line& line, std::size_t index, std::size_t glyph) {
    line.startIndex = index;
    line.startRun = run_;
    line.startGlyph = glyph;
    line.leading = fontLeading();
    line.ascender = fontAscender();
    bool insideWord = false;
    for (;;) {
        if (index >= text_.size()) {
            lastLine_ = true;
            break;
        }
        // When the index passes the loaded run's end, the next run is loaded and glyph numbering
        // restarts from its start.
        if (index >= runEnd_ && run_ + 1 < runs_.size()) {
            enterRunAt(line, index);
            glyph = glyphNumberAt(index);
        }
        const char16_t c = text_[index];
        // With a one-line limit these have already become spaces, so only multi-line layouts break
        // here.
        if (c == kLineFeed || c == kNextLine || c == kCarriageReturn) {
            const bool crlf =
                c == kCarriageReturn && index + 1 < text_.size() && text_[index + 1] == kLineFeed;
            line.skipped = crlf ? 2 : 1;
            break;
        }
        const float advance = advances_[glyph];
        // The first character always joins, so that every line makes progress.
        if (line.width + advance > constrained_.width && index > line.startIndex) {
            line.endIndex = index;
            line.endGlyph = glyph;
            breakOverfullLine(line);
            return;
        }
        const bool pair = isPairAt(index);
        const char32_t character = pair ? platform::combineSurrogates(c, text_[index + 1]) : c;
        // A space may start a break and leaves the word flag alone; a letter or digit starts a word
        // (and a break) only after punctuation or at the start; anything else ends a word.
        const bool alphanumeric = platform::isAlphanumericCharacter(character);
        if (c == kSpace || (alphanumeric && !insideWord)) {
            // The break point holds the line as it was before this character, so breaking there
            // moves the character to the next line.
            line.breakPoint = BreakPoint{index, glyph, run_, line.characters, line.width, line.leading};
        }
        if (c != kSpace) insideWord = alphanumeric;
        line.width += advance;
        ++line.characters;
        ++glyph;
        index += pair ? 2 : 1;
    }
    line.endIndex = index;
    line.endGlyph = glyph;
}

void TextLayout::enterRunAt(Line& line, std::size_t index) {
    loadRun(runContaining(index));
    // A taller font raises the line. If even its ascender does not fit below the lines already
    // placed, this line becomes the last.
    if (fontLeading() > line.leading) {
        line.leading = fontLeading();
        if (totalHeight_ + fontAscender() > constrained_.height) lastLine_ = true;
    }
    if (fontAscender() >= line.ascender) line.ascender = fontAscender();
}

void TextLayout::breakOverfullLine(Line& line) {
    // The line becomes the last if the next line's ascender would not fit below it.
    if (totalHeight_ + line.leading + fontAscender() > constrained_.height) lastLine_ = true;
    const std::optional<BreakPoint>& point = line.breakPoint;
    // A word break needs a break point after the line's start. Clip on the last line always breaks
    // at the overflowing character.
    const bool atWord = mode_ != LineBreakMode::CharacterWrap && point && point->index > line.startIndex &&
                        (!lastLine_ || mode_ != LineBreakMode::Clip);
    if (!atWord) return;  // a character break: the line ends before the character that overflowed
    // The break may lie in an earlier run, which is reloaded so endGlyph indexes the right
    // buffers.
    if (point->run != run_) loadRun(point->run);
    if (!lastLine_ && totalHeight_ + point->leading + fontAscender() > constrained_.height) lastLine_ = true;
    line.endIndex = point->index;
    line.endGlyph = point->glyph;
    line.characters = point->characters;
    line.width = point->width;
    line.leading = point->leading;
    // Spaces after a word break are skipped, so they are drawn on neither line.
    while (line.endIndex + line.skipped < text_.size() && text_[line.endIndex + line.skipped] == kSpace)
        ++line.skipped;
}

std::optional<TextLayout::Ellipsis> TextLayout::mapEllipsis() const {
    if (!runInfo_.font) return std::nullopt;
    Ellipsis ellipsis;
    // The ellipsis uses the loaded run's font; if its advance cannot be found it stays 0 wide.
    mapCharactersToGlyphsInFont(runInfo_.table, &kEllipsis, 1, &ellipsis.glyph, nullptr);
    (void)mapGlyphsToAdvancesInFont(*runInfo_.font, 1, &ellipsis.glyph, &ellipsis.advance);  // else 0 wide
    return ellipsis;
}

void TextLayout::removeLastCharacter(Line& line, std::optional<Ellipsis>& ellipsis) {
    std::size_t at = line.endIndex - 1;
    if (at < runStart_) {
        const ZFont* font = runInfo_.font;
        while (at < runStart_ && run_ > line.startRun) loadRun(run_ - 1);
        if (runInfo_.font != font) ellipsis = mapEllipsis();
    }
    // When the removed unit is a low surrogate, the step goes back over its pair.
    if (at > std::max(runStart_, line.startIndex) && isPairAt(at - 1)) --at;
    line.endGlyph = glyphNumberAt(at);
    // endGlyph is now the removed character's glyph, so its advance comes off the width.
    line.width -= advances_[line.endGlyph];
    line.endIndex = at;
    --line.characters;
}

void TextLayout::truncateTail(Line& line) {
    std::optional<Ellipsis> ellipsis = mapEllipsis();
    if (!ellipsis) return;
    // Example: a box width of 100, a line width of 98 and an ellipsis 10 wide drop characters
    // until the width is at most 90. At least one character stays.
    while (line.characters >= 2 && line.width + ellipsis->advance > constrained_.width) {
        removeLastCharacter(line, ellipsis);
    }
    while (line.characters >= 2 && text_[line.endIndex - 1] == kSpace) removeLastCharacter(line, ellipsis);
    line.ellipsis = ellipsis;
    // Adding the ellipsis to the width lets alignment account for it.
    line.width += ellipsis->advance;
}

void TextLayout::drawLine(const Line& line) {
    float x = 0;
    if (alignment_ == TextAlignment::Center) x = (constrained_.width - line.width) * 0.5f;
    if (alignment_ == TextAlignment::Right) x = constrained_.width - line.width;
    // run_ is the run loaded at the line's end. The loop reloads earlier runs and finishes with
    // this one loaded again, so the next line continues from it.
    const std::size_t endRun = run_;
    for (std::size_t n = line.startRun; n <= endRun; ++n) {
        if (n != run_) loadRun(n);
        const std::size_t from = n == line.startRun ? line.startGlyph : 0;
        std::size_t to = n == endRun ? line.endGlyph : runGlyphCount_;
        if (n == endRun && line.ellipsis) {
            // This writes into the spare slot past the run's last glyph that the constructor
            // reserved.
            glyphs_[to] = line.ellipsis->glyph;
            advances_[to] = line.ellipsis->advance;
            ++to;
        }
        x += drawRunPiece(from, to, x, line);
    }
}

float TextLayout::drawRunPiece(std::size_t from, std::size_t to, float x, const Line& line) {
    if (from >= to) return 0;
    float width = 0;
    for (std::size_t g = from; g < to; ++g) width += advances_[g];
    const ZAttributeRun& run = *runInfo_.run;
    if (!ignoreColor_) {
        const platform::Color background = colorAttribute(run, ZBackgroundColorAttributeName);
        if (background != platform::Color::clear()) {
            context_->setFillColor(background);
            // The background fills the full line height, not just the glyphs.
            context_->fillRect({{x, totalHeight_}, {width, line.leading}});
        }
        context_->setFillColor(colorAttribute(run, ZForegroundColorAttributeName));
    }
    // The baseline sits the line's largest ascender below its top.
    const float baseline = totalHeight_ + line.ascender;
    if (const ZFont* font = runInfo_.font) {
        context_->showGlyphs(*font->cgFont(), font->pointSize(), glyphs_.data() + from,
                             advances_.data() + from, to - from, {x, baseline});
    }
    // The underline is a 1-high bar starting at the baseline, in the current fill colour.
    if (isUnderlined(run)) context_->fillRect({{x, baseline}, {width, 1.0f}});
    return width;
}

}  // namespace glyphlabel
