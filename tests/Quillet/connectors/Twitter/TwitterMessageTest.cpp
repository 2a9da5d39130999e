/*
 * Checks how a post's text is fitted to the limit. fit joins the message, a link, the fixed
 * hashtag and the tag text while room remains; trim cuts text to a unit count and ends it in dots;
 * length counts UTF-16 units. The cases are traced through their counts, with an emoji as the
 * surrogate-pair case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/Twitter/TwitterMessage.h"

namespace quillet::twitter_message {
namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";  // two UTF-16 units

// Plain one-unit letters, so the count equals the length.
std::string letters(int count) { return std::string(static_cast<std::size_t>(count), 'm'); }

TEST(TwitterMessageTest, FitsTheMessageLinkHashtagAndTagsWhileThereIsRoom) {
    // url20 is 20 characters; url140 is 17 plus 123, the whole limit on its own.
    const std::string url20 = "http://x.example/abc";
    const std::string url140 = "http://x.example/" + std::string(123, 'p');
    // The hashtag adds 11 units, so 127 letters make 138 and take it, while 128 would make 139 and
    // go without. A cut before a link gives 116 + 4 for the dots and blank + 20 = 140. Tags follow
    // two blanks as #words and are dropped whole, as when 100 + 1 + 20 + 11 + 14 would pass 140.
    const struct {
        const char* name;
        std::string message, url;
        std::vector<std::string> tags;
        std::optional<std::string> text;
    } cases[] = {
        {"nothing to say", "", url20, {"a"}, std::nullopt},
        {"100 letters: the hashtag joins", letters(100), "", {}, letters(100) + " #Ostrevink"},
        {"127 letters: 138 in all", letters(127), "", {}, letters(127) + " #Ostrevink"},
        {"128 letters: as they are", letters(128), "", {}, letters(128)},
        {"141 letters: cut to 137 and dots", letters(141), "", {}, letters(137) + "..."},
        {"130 letters and a link: cut before the link",
         letters(130),
         url20,
         {},
         letters(116) + "... " + url20},
        {"a link of 140: nothing", letters(10), url140, {}, std::nullopt},
        {"100 letters, a link and one tag: all, the tags after two blanks",
         letters(100),
         url20,
         {"a"},
         letters(100) + " " + url20 + " #Ostrevink  #a"},
        {"no room for the tags: dropped, the hashtag kept",
         letters(120),
         "",
         {"alpha", "beta"},
         letters(120) + " #Ostrevink"},
        {"no room for the tags beside a link",
         letters(100),
         url20,
         {"a", "bbbbbbbb"},
         letters(100) + " " + url20 + " #Ostrevink"},
        {"no room for the hashtag beside a link", letters(115), url20, {"a"}, letters(115) + " " + url20},
        {"tags in order", "hi", "", {"one", "two"}, "hi #Ostrevink  #one #two"},
        {"emoji count two units each",
         [] {
             std::string text;
             // 64 emoji are 128 units, the same as 128 letters, so again no hashtag is added.
             for (int i = 0; i < 64; ++i) text += kGrin;
             return text;
         }(),
         "",
         {},
         [] {
             std::string text;
             for (int i = 0; i < 64; ++i) text += kGrin;
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fit takes the tags already joined by tagsText.
        const std::optional<std::string> text = fit(c.message, c.url, tagsText(c.tags));
        EXPECT_EQ(text, c.text);
        if (text) {
            // Whatever fit returns stays within kLimit units.
            EXPECT_LE(length(*text), kLimit);
        }
    }
}

TEST(TwitterMessageTest, TrimmingEndsInDotsAndNeverSplitsASurrogatePair) {
    // trim keeps length - 3 units before the dots and drops a surrogate pair the cut would split;
    // below 4 it returns nothing, and it adds dots even to text that fits. For "ab" plus an emoji
    // at 7, the 4 units kept are a, b and both units of the emoji.
    const struct {
        const char* name;
        std::string message;
        int length;
        std::string trimmed;
    } cases[] = {
        {"below four: nothing", "abcdef", 3, ""},
        {"four: one character and dots", "abcdef", 4, "a..."},
        {"exactly the length asked", letters(200), 140, letters(137) + "..."},
        {"an emoji whole before the cut", "ab" + kGrin + "cdef", 7, "ab" + kGrin + "..."},
        {"a cut inside an emoji keeps one unit fewer", "abc" + kGrin + "def", 7, "abc..."},
        {"a two-byte letter is one unit", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5,
         "\xC3\xA9\xC3\xA9..."},
        {"too short to cut: all of it", "ab", 10, "ab..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trim(c.message, c.length), c.trimmed);
    }
}

TEST(TwitterMessageTest, AnEmojiAtTheCutBeforeALinkStaysWhole) {
    // Cut to 139 - 20 units before the link, 116 of them message: units 116 and 117 are one emoji.
    const std::string message = letters(115) + kGrin + letters(30);
    const std::string url = "http://x.example/abc";
    const std::optional<std::string> text = fit(message, url, "");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, letters(115) + "... " + url);
    // 115 letters, the dots, a blank and 20 of link make 139, one below the limit, because the
    // emoji was dropped whole.
    EXPECT_EQ(length(*text), kLimit - 1);
}

}  // namespace
}  // namespace quillet::twitter_message
