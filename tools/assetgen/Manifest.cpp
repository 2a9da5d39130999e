/*
 * Loads the asset manifests from one assets directory, reading sheets.txt, images.txt,
 * particles.txt, sounds.txt, files.txt and themes.txt in that order. readLines splits each file
 * into lines of words tagged "file:line". The helpers turn words into sizes, colours, enums, boxes
 * and holes. pictures expands one picture line, or a numbered range, into recipes. Any fault
 * throws ManifestError prefixed with the line's location. One shared set of output names rejects
 * duplicates across files, and particle textures are checked against that set only after every
 * file is read.
 */
#include "tools/assetgen/Manifest.h"

#include <charconv>
#include <fstream>
#include <map>
#include <set>

namespace assetgen {
namespace {

/// The colours manifests name; anything else is written "#rrggbb".
const std::map<std::string, Colour, std::less<>> kNamedColours = {
    {"red", {0.86, 0.16, 0.14}},     {"green", {0.18, 0.66, 0.22}},  {"blue", {0.16, 0.38, 0.86}},
    {"yellow", {0.97, 0.80, 0.12}},  {"grey", {0.55, 0.55, 0.55}},   {"white", {0.96, 0.96, 0.94}},
    {"black", {0.08, 0.08, 0.10}},   {"gold", {0.93, 0.71, 0.20}},   {"brown", {0.50, 0.33, 0.18}},
    {"stone", {0.62, 0.58, 0.52}},   {"wood", {0.60, 0.40, 0.22}},   {"cyan", {0.30, 0.80, 0.92}},
    {"orange", {0.95, 0.52, 0.12}},  {"purple", {0.55, 0.28, 0.70}}, {"rome", {0.72, 0.27, 0.16}},
    {"vikings", {0.24, 0.43, 0.65}}, {"inca", {0.20, 0.55, 0.30}},   {"bonus", {0.48, 0.25, 0.63}},
    {"menu", {0.85, 0.60, 0.22}},    {"map", {0.36, 0.55, 0.30}},    {"night", {0.10, 0.12, 0.25}},
    {"bronze", {0.64, 0.43, 0.22}},  {"marble", {0.82, 0.77, 0.68}},
};

const std::map<std::string, Style, std::less<>> kStyles = {
    {"ball", Style::Ball},
    {"vessel", Style::Vessel},
    {"block", Style::Block},
    {"gem", Style::Gem},
    {"button", Style::Button},
    {"pressed", Style::Pressed},
    {"panel", Style::Panel},
    {"text", Style::Text},
    {"anim", Style::Anim},
    {"arrow", Style::Arrow},
    {"chain", Style::Chain},
    {"rope", Style::Rope},
    {"metal", Style::Metal},
    {"background", Style::Background},
    {"scene", Style::Scene},
    {"butterfly", Style::Butterfly},
    {"lantern", Style::Lantern},
    {"spider", Style::Spider},
    {"ant", Style::Ant},
    {"leaf", Style::Leaf},
    {"flag", Style::Flag},
    {"torch", Style::Torch},
    {"flame", Style::Flame},
    {"rocket", Style::Rocket},
    {"sun", Style::Sun},
    {"water", Style::Water},
    {"cannon", Style::Cannon},
    {"trampoline", Style::Trampoline},
    {"balloon", Style::Balloon},
    {"digits", Style::Digits},
    {"glow", Style::Glow},
    {"fill", Style::Fill},
    {"shade", Style::Shade},
    {"ring", Style::Ring},
    {"clock", Style::Clock},
    {"wheel", Style::Wheel},
    {"oar", Style::Oar},
    {"target", Style::Target},
    {"statue", Style::Statue},
    {"branches", Style::Branches},
    {"volcano", Style::Volcano},
    {"bow", Style::Bow},
    {"shield", Style::Shield},
    {"brick", Style::Brick},
    {"padlock", Style::Padlock},
    {"room", Style::Room},
    {"locked-room", Style::LockedRoom},
    {"monkey", Style::Monkey},
    {"hand", Style::Hand},
    {"longship", Style::Longship},
    {"shore", Style::Shore},
};

const std::map<std::string, Scenery, std::less<>> kSceneries = {
    {"rome", Scenery::Rome},
    {"vikings", Scenery::Vikings},
    {"inca", Scenery::Inca},
    {"night", Scenery::Night},
    {"menu", Scenery::Menu},
    {"map", Scenery::Map},
    {"credits", Scenery::Credits},
    {"intro", Scenery::Intro},
    {"rome-conquered", Scenery::RomeConquered},
    {"vikings-conquered", Scenery::VikingsConquered},
    {"night-conquered", Scenery::NightConquered},
    {"panorama", Scenery::Panorama},
    {"ending", Scenery::Ending},
    {"characters", Scenery::Characters},
};

const std::map<std::string, Mark, std::less<>> kMarks = {
    {"dot", Mark::Dot}, {"ring", Mark::Ring}, {"stripe", Mark::Stripe}, {"cross", Mark::Cross}};

const std::map<std::string, ParticlePreset, std::less<>> kPresets = {
    {"fountain", ParticlePreset::Fountain},
    {"smoke", ParticlePreset::Smoke},
    {"fireworks", ParticlePreset::Fireworks},
    {"sparkle", ParticlePreset::Sparkle},
};

const std::map<std::string, SoundKind, std::less<>> kSoundKinds = {
    {"blip", SoundKind::Blip},   {"rise", SoundKind::Rise},   {"fall", SoundKind::Fall},
    {"noise", SoundKind::Noise}, {"chime", SoundKind::Chime}, {"fanfare", SoundKind::Fanfare},
    {"tune", SoundKind::Tune},   {"march", SoundKind::March}, {"reel", SoundKind::Reel},
    {"pipes", SoundKind::Pipes},
};

/// One manifest line split into words; a word in double quotes may hold blanks.
struct Line {
    std::string where;  // "file:line" for messages
    std::vector<std::string> words;

    [[noreturn]] void fail(const std::string& what) const { throw ManifestError(where + ": " + what); }

    // what names the missing word in the error, for example "missing size" when a line has only a
    // name.
    const std::string& word(std::size_t i, const char* what) const {
        if (i >= words.size()) fail(std::string("missing ") + what);
        return words[i];
    }
};

// Lines are numbered from 1. A line that is blank, holds only whitespace or is a comment is
// dropped, so every returned Line has at least one word, which load relies on when it reads
// words[0].
std::vector<Line> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ManifestError(file.string() + ": cannot be read");
    std::vector<Line> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        Line line{file.filename().string() + ":" + std::to_string(number), {}};
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
                ++i;
            } else if (text[i] == '#' && line.words.empty()) {
                break;  // a comment line; later on a line '#' starts a colour
            } else if (text[i] == '"') {
                // A quoted word ends at the next quote and may be empty. Text right after the
                // closing quote starts a new word, so "ab"cd gives ab and cd.
                const auto close = text.find('"', i + 1);
                if (close == std::string::npos) line.fail("unclosed quote");
                line.words.push_back(text.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                // An unquoted word runs to the next blank, and a quote inside it stays part of the
                // word. When no blank follows, npos as the length takes the rest of the text.
                const auto end = text.find_first_of(" \t\r", i);
                line.words.push_back(text.substr(i, end == std::string::npos ? end : end - i));
                i = end == std::string::npos ? text.size() : end;
            }
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// A missing word fails through word(); a word not in the table fails with "unknown" and the word
// itself.
template <class T>
T lookup(const std::map<std::string, T, std::less<>>& table, const Line& line, std::size_t i,
         const char* what) {
    const auto& word = line.word(i, what);
    const auto found = table.find(word);
    if (found == table.end()) line.fail(std::string("unknown ") + what + " \"" + word + "\"");
    return found->second;
}

// The whole text must parse, so "12px" and an empty word both fail. Range limits are left to the
// callers.
template <class Number>
Number number(const Line& line, std::string_view text, const char* what) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        line.fail(std::string("bad ") + what + " \"" + std::string(text) + "\"");
    }
    return value;
}

// Only a word of exactly seven characters that starts with '#' is read as hex, with each byte
// divided by 255. For example, "#ff8000" becomes (1, 128/255, 0). Any other word, including
// "#abc", goes to the name table.
Colour colour(const Line& line, std::size_t i) {
    const auto& word = line.word(i, "colour");
    if (word.size() == 7 && word[0] == '#') {
        unsigned rgb = 0;
        const auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), rgb, 16);
        if (error != std::errc() || end != word.data() + word.size())
            line.fail("bad colour \"" + word + "\"");
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    return lookup(kNamedColours, line, i, "colour");
}

// The word is split at its first lowercase 'x', so "64x32" gives 64 by 32. Each side must be
// between 1 and 4096.
std::pair<int, int> size(const Line& line, const std::string& word) {
    const auto x = word.find('x');
    if (x == std::string::npos) line.fail("bad size \"" + word + "\" (want WIDTHxHEIGHT)");
    const int width = number<int>(line, std::string_view(word).substr(0, x), "width");
    const int height = number<int>(line, std::string_view(word).substr(x + 1), "height");
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) line.fail("size out of range: " + word);
    return {width, height};
}

/// A name holding "{first..last}" stands for one name per number; "{n}" in a label is that number.
struct Range {
    std::string prefix, suffix;
    int first = 0, last = 0;
    bool numbered = false;
};

// "coin{1..8}.png" gives the prefix "coin", the suffix ".png", and the numbers 1 to 8. The ".." is
// searched for only after the '{'. A name without '{' is returned whole and unnumbered. A range
// with equal ends gives one name.
Range range(const Line& line, const std::string& name) {
    const auto open = name.find('{');
    if (open == std::string::npos) return {name, "", 0, 0, false};
    const auto dots = name.find("..", open);
    const auto close = name.find('}', open);
    if (dots == std::string::npos || close == std::string::npos || dots > close) {
        line.fail("bad range in \"" + name + "\" (want {first..last})");
    }
    Range r{name.substr(0, open), name.substr(close + 1),
            number<int>(line, std::string_view(name).substr(open + 1, dots - open - 1), "range"),
            number<int>(line, std::string_view(name).substr(dots + 2, close - dots - 2), "range"), true};
    if (r.first > r.last || r.first < 0) line.fail("empty range in \"" + name + "\"");
    return r;
}

// Each search restarts at the beginning of the label. The digits that replace "{n}" can never form
// "{n}" again, so the loop ends.
std::string numberedLabel(std::string label, int n) {
    for (auto at = label.find("{n}"); at != std::string::npos; at = label.find("{n}")) {
        label.replace(at, 3, std::to_string(n));
    }
    return label;
}

/// "KEY=X,Y,WxH" ("box", "words", "plate"): a part of the picture, which it must lie inside.
PictureRecipe::Box box(const Line& line, const std::string& word, int width, int height) {
    const auto equals = word.find('=');
    const std::string key = word.substr(0, equals);
    const auto comma = word.find(',', equals), second = word.find(',', comma + 1);
    if (comma == std::string::npos || second == std::string::npos)
        line.fail("bad " + key + " \"" + word + "\" (want " + key + "=X,Y,WxH)");
    PictureRecipe::Box b;
    b.x = number<int>(line, std::string_view(word).substr(equals + 1, comma - equals - 1), key.c_str());
    b.y = number<int>(line, std::string_view(word).substr(comma + 1, second - comma - 1), key.c_str());
    std::tie(b.width, b.height) = size(line, word.substr(second + 1));
    if (b.x < 0 || b.y < 0 || b.x + b.width > width || b.y + b.height > height)
        line.fail(key + " outside the picture: " + word);
    return b;
}

/// "hole=X,Y,R": a round window of radius R centred on (X, Y); it must lie inside the picture.
PictureRecipe::Hole hole(const Line& line, const std::string& word, int width, int height) {
    // The fixed offset 5 is the length of "hole=", which callers have already matched. For
    // example, hole=16,16,10 fits a 32x32 picture, and hole=5,16,10 fails because 5-10 < 0.
    const auto comma = word.find(',', 5), second = word.find(',', comma + 1);
    if (comma == std::string::npos || second == std::string::npos)
        line.fail("bad hole \"" + word + "\" (want hole=X,Y,R)");
    PictureRecipe::Hole h;
    h.x = number<int>(line, std::string_view(word).substr(5, comma - 5), "hole");
    h.y = number<int>(line, std::string_view(word).substr(comma + 1, second - comma - 1), "hole");
    h.radius = number<int>(line, std::string_view(word).substr(second + 1), "hole");
    if (h.radius <= 0 || h.x - h.radius < 0 || h.y - h.radius < 0 || h.x + h.radius > width ||
        h.y + h.radius > height)
        line.fail("hole outside the picture: " + word);
    return h;
}

/// NAME WIDTHxHEIGHT STYLE COLOUR ["LABEL"] [turned] [round] [box=X,Y,WxH] [words=X,Y,WxH] [hole=X,Y,R], a
/// range name giving one picture per number; a scene names its scenery where the others name a colour, and
/// carries no label; a ball's or a vessel's label names its mark.
std::vector<PictureRecipe> pictures(const Line& line) {
    PictureRecipe picture;
    std::tie(picture.width, picture.height) = size(line, line.word(1, "size"));
    // Options are read from word 5 onward, so word 4 is always taken as the label. A line that
    // wants options but no label must give "" there, or its first option is read as the label.
    for (std::size_t i = 5; i < line.words.size(); ++i) {
        if (line.words[i] == "turned") {
            picture.turned = true;
        } else if (line.words[i] == "round") {
            picture.round = true;
        } else if (line.words[i].starts_with("hole=")) {
            picture.hole = hole(line, line.words[i], picture.width, picture.height);
        } else if (line.words[i].starts_with("box=")) {
            picture.box = box(line, line.words[i], picture.width, picture.height);
        } else if (line.words[i].starts_with("words=")) {
            picture.words = box(line, line.words[i], picture.width, picture.height);
        } else if (line.words[i].starts_with("plate=")) {
            picture.plate = box(line, line.words[i], picture.width, picture.height);
        } else {
            line.fail("too many words");
        }
    }
    picture.style = lookup(kStyles, line, 2, "style");
    // The label slot may be absent, which leaves the label empty.
    const std::string label = line.words.size() > 4 ? line.words[4] : "";
    if (picture.style == Style::Scene) {
        picture.scenery = lookup(kSceneries, line, 3, "scenery");
        if (!label.empty()) line.fail("a scene carries no words: \"" + label + "\"");
    } else if (picture.style == Style::Room || picture.style == Style::LockedRoom) {
        picture.scenery = lookup(kSceneries, line, 3, "scenery");
    } else {
        picture.colour = colour(line, 3);
    }
    std::string text = label;
    // For balls and vessels the label word names a mark rather than text, so no label is stored.
    if ((picture.style == Style::Ball || picture.style == Style::Vessel) && !label.empty()) {
        picture.mark = lookup(kMarks, line, 4, "mark");
        text.clear();
    }
    const auto r = range(line, line.word(0, "name"));
    if (!r.numbered) {
        picture.name = r.prefix;
        picture.label = text;
        return {picture};
    }
    std::vector<PictureRecipe> result;
    // Every expanded copy keeps the same size, style and options. steps holds the range's last
    // number rather than its count, so "{0..3}" gives steps 0 to 3, each with steps = 3.
    for (int n = r.first; n <= r.last; ++n) {
        picture.name = r.prefix + std::to_string(n) + r.suffix;
        picture.label = numberedLabel(text, n);
        picture.step = n;
        picture.steps = r.last;
        result.push_back(picture);
    }
    return result;
}

/// Names are unique among the bundle's files, and among the frames of one sheet.
void addUnique(const Line& line, const std::string& name, std::set<std::string>& names) {
    // std::set::insert reports false for a name already present, and that case fails the line.
    if (!names.insert(name).second) line.fail("\"" + name + "\" is listed twice");
}

}  // namespace

// Frame names are unique only within their sheet, and theme pictures are never entered into the
// shared set. The shared set covers sheet .plist and .png names, images, particles, sounds, copies
// and theme files.
Manifest Manifest::load(const std::filesystem::path& assets) {
    Manifest manifest;
    std::set<std::string> files;

    std::set<std::string> sheetFrames;
    for (const auto& line : readLines(assets / "sheets.txt")) {
        if (line.words[0] == "sheet") {
            // A sheet line reserves NAME.plist and NAME.png as output names and starts a new frame
            // scope. Every following line adds frames to it.
            if (line.words.size() != 2) line.fail("want: sheet NAME");
            addUnique(line, line.words[1] + ".plist", files);
            addUnique(line, line.words[1] + ".png", files);
            manifest.sheets.push_back({line.words[1], {}});
            sheetFrames.clear();
            continue;
        }
        if (manifest.sheets.empty()) line.fail("a frame before the first sheet line");
        for (auto& frame : pictures(line)) {
            addUnique(line, frame.name, sheetFrames);
            manifest.sheets.back().frames.push_back(std::move(frame));
        }
    }
    // Empty sheets are found only after the whole file is read, since a sheet's frames come on the
    // lines after it.
    for (const auto& sheet : manifest.sheets) {
        if (sheet.frames.empty())
            throw ManifestError("sheets.txt: the sheet " + sheet.name + " has no frames");
    }
    for (const auto& line : readLines(assets / "images.txt")) {
        for (auto& image : pictures(line)) {
            // Each expanded name of a range is checked on its own.
            if (!image.name.ends_with(".png") && !image.name.ends_with(".jpg")) {
                line.fail("an image is a .png or a .jpg: " + image.name);
            }
            addUnique(line, image.name, files);
            manifest.images.push_back(std::move(image));
        }
    }
    for (const auto& line : readLines(assets / "particles.txt")) {
        if (line.words.size() != 4) line.fail("want: NAME PRESET COLOUR TEXTURE");
        addUnique(line, line.words[0], files);
        manifest.particles.push_back(
            {line.words[0], lookup(kPresets, line, 1, "preset"), colour(line, 2), line.words[3]});
    }
    for (const auto& line : readLines(assets / "sounds.txt")) {
        if (line.words.size() != 4) line.fail("want: NAME KIND SECONDS PITCH");
        addUnique(line, line.words[0], files);
        const auto seconds = number<double>(line, line.words[2], "seconds");
        const auto pitch = number<double>(line, line.words[3], "pitch");
        // Seconds must lie in (0, 60] and pitch in (0, 20000].
        if (seconds <= 0 || seconds > 60 || pitch <= 0 || pitch > 20000)
            line.fail("seconds or pitch out of range");
        manifest.sounds.push_back({line.words[0], lookup(kSoundKinds, line, 1, "kind"), seconds, pitch});
    }
    for (const auto& line : readLines(assets / "files.txt")) {
        if (line.words.size() != 2) line.fail("want: NAME SOURCE");
        addUnique(line, line.words[0], files);
        const std::filesystem::path source(line.words[1]);
        // A relative source is resolved against the assets directory; an absolute one is used as
        // it is.
        manifest.copies.push_back({line.words[0], source.is_absolute() ? source : assets / source});
    }
    for (const auto& line : readLines(assets / "themes.txt")) {
        if (line.words[0] == "theme") {
            if (line.words.size() != 3) line.fail("want: theme NAME SKINS");
            addUnique(line, line.words[1] + ".quillettheme", files);
            // The SKINS path is joined to the assets directory, and std::filesystem's operator/
            // returns an absolute right-hand path unchanged.
            manifest.themes.push_back({line.words[1], assets / line.words[2], {}});
            continue;
        }
        if (manifest.themes.empty()) line.fail("a picture before the first theme line");
        for (auto& image : pictures(line)) {
            if (!image.name.ends_with(".png")) line.fail("a theme's picture is a .png: " + image.name);
            manifest.themes.back().images.push_back(std::move(image));
        }
    }
    // This check runs last so that a texture may be listed in any manifest, including one read
    // after particles.txt.
    for (const auto& particle : manifest.particles) {
        if (!files.contains(particle.texture)) {
            throw ManifestError("particles.txt: " + particle.name + " uses " + particle.texture +
                                ", which no manifest lists");
        }
    }
    return manifest;
}

// Lists the same names that load entered into its shared set, in manifest order. Frames and theme
// pictures are left out.
std::vector<std::string> Manifest::fileNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : sheets) {
        names.push_back(sheet.name + ".plist");
        names.push_back(sheet.name + ".png");
    }
    for (const auto& image : images) names.push_back(image.name);
    for (const auto& particle : particles) names.push_back(particle.name);
    for (const auto& sound : sounds) names.push_back(sound.name);
    for (const auto& copy : copies) names.push_back(copy.name);
    for (const auto& theme : themes) names.push_back(theme.name + ".quillettheme");
    return names;
}

// Frames are listed sheet by sheet in manifest order. The same name may appear once for each sheet
// that uses it.
std::vector<std::string> Manifest::frameNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : sheets) {
        for (const auto& frame : sheet.frames) names.push_back(frame.name);
    }
    return names;
}

}  // namespace assetgen
