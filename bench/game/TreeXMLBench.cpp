// Parsing a generated level file, and the shipped one, with our XML reader beside pugixml doing the
// same work on the same bytes in memory; and the shipped one read from its file by each. pugixml runs with
// its minimal options, because ours neither decodes entities nor normalises line ends either.
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "Classes/TreeXML.h"
#include "bench/support/Pairs.h"
#include "platform/foundation/AutoreleasePool.h"

namespace vantorals::bench {
namespace {

/// A level file of state.range(0) elements in levels of 50, with the attributes levels carry.
std::string levelFile(long elements) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<levels>\n";
    for (long i = 0; i < elements; ++i) {
        const std::string n = std::to_string(i);
        if (i % 50 == 0) {
            if (i > 0) text += "  </level>\n";
            text += "  <level name=\"Rome" + std::to_string(i / 50) + "_480\">\n";
        }
        text += "    <body name=\"body" + n + "\" x=\"" + std::to_string(i % 480) + ".5\" y='" +
                std::to_string(i % 320) + "' rotation=\"" + std::to_string(i % 360) +
                "\" dynamic=\"YES\" density=\"1.0\" friction=\"0.3\" restitution=\"0.1\" "
                "userData=\"Plank.png\"/>\n";
    }
    if (elements > 0) text += "  </level>\n";
    return text + "</levels>\n";
}

std::string shippedLevels() {
    std::ifstream file(VANTORALS_LEVELS_XML, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of the level file: generated with state.range(0) elements, or the shipped one.
std::string levelText(const benchmark::State& state, bool shipped) {
    return shipped ? shippedLevels() : levelFile(state.range(0));
}

void parseOurs(benchmark::State& state, bool shipped) {
    const std::string text = levelText(state, shipped);
    const TreeXML::Data data(text.begin(), text.end());
    for (auto _ : state) {
        platform::AutoreleasePool pool;
        benchmark::DoNotOptimize(TreeXML::treeXMLWithXMLData(data)->rootXMLElement());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parsePugixml(benchmark::State& state, bool shipped) {
    const std::string text = levelText(state, shipped);
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size(), pugi::parse_minimal));
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Both read the file themselves: ours through the game's file reading, pugixml through its own.
void parseShippedFileOurs(benchmark::State& state) {
    for (auto _ : state) {
        platform::AutoreleasePool pool;
        benchmark::DoNotOptimize(TreeXML::treeXMLWithXMLFile(VANTORALS_LEVELS_XML)->rootXMLElement());
    }
}

void parseShippedFilePugixml(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(VANTORALS_LEVELS_XML, pugi::parse_minimal));
        benchmark::DoNotOptimize(document.first_child());
    }
}

const bool registered = [] {
    benchsupport::registerPair(
        "TreeXML.parseLevelFile.vsPugixml", [](benchmark::State& state) { parseOurs(state, false); },
        [](benchmark::State& state) { parsePugixml(state, false); });
    benchsupport::registerPair(
        "TreeXML.parseShippedLevels.vsPugixml", [](benchmark::State& state) { parseOurs(state, true); },
        [](benchmark::State& state) { parsePugixml(state, true); }, {});
    benchsupport::registerPair("TreeXML.parseShippedLevelsFile.vsPugixml", parseShippedFileOurs,
                               parseShippedFilePugixml, {});
    return true;
}();

}  // namespace
}  // namespace vantorals::bench
