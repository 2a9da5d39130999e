#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

/// An sRGB colour with components 0..1.
struct Colour {
    double r = 0, g = 0, b = 0;
};

/// What a picture shows; each style is one drawing in the painter.
enum class Style {
    Ball,     // a disc with a highlight
    Vessel,   // an open amphora
    Block,    // a solid block with bevelled edges (ground, platforms, walls)
    Gem,      // a cut diamond
    Button,   // a rounded button carrying its label
    Pressed,  // the same button, darker and shifted as when held down
    Panel,    // a framed panel with its label as a title
    Text,     // the label alone, outlined, on a transparent ground
    Anim,     // a rounded badge with a marker that turns from step to step
    // Figures: each its own silhouette, moving over the steps (Figures.h).
    Butterfly,
    Lantern,
    Spider,
    Ant,
    Leaf,
    Flag,
    Torch,
    Flame,
    Rocket,
    Sun,
    Water,
    Cannon,
    Trampoline,
    Balloon,
    // Props: each drawn as what it is (Props.h).
    Ring,
    Clock,
    Wheel,
    Oar,
    Target,
    Statue,
    Branches,
    Volcano,
    Bow,
    Shield,
    Brick,
    Padlock,  // a rounded plate with a padlock: a closed level's button
    Monkey,
    Hand,
    Longship,    // a longship's hull with its dragon prow, the deck along the rail
    Shore,       // a block of rock with a grassy top, sloping down both sides
    Arrow,       // an arrow pointing right
    Chain,       // a strip of chain links, repeating along its width
    Rope,        // a twisted rope strip
    Metal,       // a strip of flat metal links
    Background,  // a title screen: sky, hills, and the label as the game's name
    Scene,       // generated scenery (see Scenery), never carrying words
    Room,        // a scenery in a framed window with its label as a caption: a room's picture on the map
    LockedRoom,  // the same, greyed and locked
    Digits,      // the frame-rate readout's tiles: ". / 0 1 ... 9", one per 16-pixel column
    Glow,        // a soft round spot, for particle textures
    Fill,        // the colour, flat and opaque
    Shade,       // the colour, flat and see-through, to darken what lies behind
};

/// The sceneries a Scene picture draws: a civilization's landscape, a screen's ground, or a story
/// slide composed over one of them.
enum class Scenery {
    Rome,
    Vikings,
    Inca,
    Night,  // the bonus room
    Menu,
    Map,
    Credits,
    Intro,  // the numbered step picks the slide
    RomeConquered,
    VikingsConquered,
    NightConquered,
    Panorama,  // the ending's first, wide picture: the three civilizations side by side
    Ending,
    Characters,  // the menu's cast: the balls with their marks beside their amphoras, on a clear ground
};

/// The mark a ball and its amphora carry, so colours are told apart by shape too.
enum class Mark { Plain, Dot, Ring, Stripe, Cross };

/// One picture: a frame of a sheet or a loose image file. A picture made from a numbered range
/// (`Spider{1..46}.png`) knows its step and the range's last number, so animation frames can differ.
struct PictureRecipe {
    std::string name;
    int width = 0;
    int height = 0;
    Style style = Style::Block;
    Colour colour;
    Scenery scenery = Scenery::Rome;  // a Scene's; its step varies it
    Mark mark = Mark::Plain;          // a ball's or a vessel's
    std::string label;
    int step = 0;
    int steps = 0;
    /// Drawn a quarter turn clockwise, for a picture the game shows turned back (the launch image).
    bool turned = false;
    /// Drawn only inside the circle that fills the picture, for a picture seen through a round frame.
    bool round = false;
    /// A round window cleared out of the picture after it is drawn (zero radius: none), for a mask
    /// the game lays over what should show only through that window.
    struct Hole {
        int x = 0, y = 0, radius = 0;
    } hole;
    /// Where in the picture a panel or a text is drawn (pixels from the top-left corner); the rest
    /// stays clear. Empty (zero width): the whole picture.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    } box;
    /// Where a panel writes its label (pixels from the top-left corner), for a panel whose other
    /// parts the game's own texts and buttons fill. Empty: the panel's usual place.
    Box words;
    /// A parchment plate drawn over the picture there (empty: none), for texts the game writes on a
    /// scene.
    Box plate;
};

struct SheetRecipe {
    std::string name;  // the bundle gets name + ".plist" and name + ".png"
    std::vector<PictureRecipe> frames;
};

enum class ParticlePreset { Fountain, Smoke, Fireworks, Sparkle };

struct ParticleRecipe {
    std::string name;
    ParticlePreset preset = ParticlePreset::Sparkle;
    Colour colour;
    std::string texture;  // a loose image of the bundle
};

/// Effects (blip, rise, fall, noise, chime, fanfare) and music loops, each loop a tune of its own
/// (tune for the menus, march, reel, pipes).
enum class SoundKind { Blip, Rise, Fall, Noise, Chime, Fanfare, Tune, March, Reel, Pipes };

struct SoundRecipe {
    std::string name;
    SoundKind kind = SoundKind::Blip;
    double seconds = 0;
    double pitch = 0;  // Hz: the tone, the sweep's start, the tune's key note, the noise's brightness
};

/// A file copied into the bundle as it is (the font, the level file).
struct CopyRecipe {
    std::string name;
    std::filesystem::path source;
};

/// A theme of the social interface: the archive name + ".quillettheme", holding one folder `name`
/// with the skin descriptions (".ctd") of `skins` and the pictures drawn into it.
struct ThemeRecipe {
    std::string name;
    std::filesystem::path skins;
    std::vector<PictureRecipe> images;  // names relative to the theme folder
};

/// A manifest line that cannot be read: the message names the file and the line.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Everything the bundle holds, read from the manifests of an assets folder: "sheets.txt",
/// "images.txt", "particles.txt", "sounds.txt", "files.txt" and "themes.txt" (each documents its
/// lines at its top).
struct Manifest {
    std::vector<SheetRecipe> sheets;
    std::vector<PictureRecipe> images;
    std::vector<ParticleRecipe> particles;
    std::vector<SoundRecipe> sounds;
    std::vector<CopyRecipe> copies;
    std::vector<ThemeRecipe> themes;

    /// Throws ManifestError for a malformed line or a name listed twice in one sheet or among the
    /// bundle's files.
    static Manifest load(const std::filesystem::path& assets);

    /// Every file name the bundle gets from these manifests, and every frame name of every sheet.
    std::vector<std::string> fileNames() const;
    std::vector<std::string> frameNames() const;
};

}  // namespace assetgen
