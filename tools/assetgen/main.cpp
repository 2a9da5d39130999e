// assetgen ASSETS BUNDLE [CONTACT-SHEET]
// Makes the game's bundle folder from the manifests in ASSETS; labels are drawn in the bundle's
// TrueType font. With CONTACT-SHEET, also writes a picture of every sheet there.
#include <algorithm>
#include <exception>
#include <iostream>

#include "tools/assetgen/BundleWriter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Typeface.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: assetgen ASSETS BUNDLE [CONTACT-SHEET]\n";
        return 2;
    }
    try {
        const auto manifest = assetgen::Manifest::load(argv[1]);
        const auto font = std::find_if(manifest.copies.begin(), manifest.copies.end(),
                                       [](const auto& copy) { return copy.name.ends_with(".ttf"); });
        if (font == manifest.copies.end())
            throw std::runtime_error("files.txt lists no .ttf font for the labels");
        const assetgen::Typeface typeface(font->source);
        const assetgen::Painter painter(typeface);
        const assetgen::BundleWriter writer(manifest, painter);
        writer.write(argv[2]);
        if (argc == 4) writer.writeContactSheet(argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "assetgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
