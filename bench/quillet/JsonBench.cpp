// Reading and writing a large service document with our JSON codec, and writing a player's
// document (many short strings in nested objects), beside simdjson and nlohmann-json doing the same
// work on the same text.
#include <simdjson.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Quillet/core/json/QLJsonParser.h"
#include "Quillet/core/json/QLJsonWriter.h"
#include "bench/support/Pairs.h"

namespace quillet::bench {
namespace {

constexpr std::size_t kDocumentBytes = 5 * 1024 * 1024;

/// A leaderboard page as the service sends it, with enough players to reach about 5 MB: names with
/// escapes and non-ASCII letters, integers, decimals, booleans, nulls and nested lists.
const std::string& serviceDocument() {
    static const std::string document = [] {
        std::string text =
            "{\"meta\":{\"type\":\"leaderboard\",\"timestamp\":1291234567},\"data\":{\"players\":[";
        for (int i = 0; text.size() < kDocumentBytes; ++i) {
            if (i > 0) text += ',';
            const std::string n = std::to_string(i);
            text += "{\"id\":\"p" + n + "\",\"name\":\"Player \\\"" + n + "\\\" Zo\\u00eb Ø\",\"rank\":" + n +
                    ",\"score\":" + std::to_string(1000000 - i * 7) + ",\"ratio\":0." +
                    std::to_string(i % 997) + ",\"online\":" + (i % 3 ? "true" : "false") + ",\"avatar\":" +
                    (i % 4 ? "\"https://cdn.example/avatars/" + n + ".png\"" : std::string("null")) +
                    ",\"achievements\":[" + std::to_string(i % 50) + "," + std::to_string(i % 20) +
                    ",{\"id\":\"explorer\",\"progress\":12.5e-1}]}";
        }
        return text + "]}}";
    }();
    return document;
}

/// A signed-in player as the client keeps and sends it: a profile, settings, and friends with their
/// presence, almost all of it short strings in small nested objects.
const std::string& playerDocument() {
    static const std::string document = [] {
        std::string text =
            "{\"player\":{\"id\":\"u1842\",\"alias\":\"Zoë\",\"country\":\"FR\","
            "\"locale\":\"fr_FR\",\"settings\":{\"sound\":\"on\",\"music\":\"off\","
            "\"theme\":\"dark\",\"notify\":{\"friends\":\"all\",\"scores\":\"weekly\"}},"
            "\"friends\":[";
        for (int i = 0; i < 300; ++i) {
            if (i > 0) text += ',';
            const std::string n = std::to_string(i);
            text += "{\"id\":\"u" + n + "\",\"alias\":\"friend " + n + "\",\"status\":{\"state\":\"" +
                    (i % 3 ? "online" : "away") + "\",\"game\":{\"title\":\"Amphoras\",\"mode\":\"level " +
                    std::to_string(i % 40) + "\"}},\"tags\":[\"fr\",\"" + (i % 2 ? "puzzle" : "casual") +
                    "\"],\"since\":\"2010-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) +
                    "\"}";
        }
        return text + "]}}";
    }();
    return document;
}

void parseOurs(benchmark::State& state) {
    QLJsonParser parser;
    for (auto _ : state) benchmark::DoNotOptimize(parser.objectWithString(serviceDocument()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * serviceDocument().size()));
}

void parseSimdjson(benchmark::State& state) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(serviceDocument());
    for (auto _ : state) benchmark::DoNotOptimize(parser.parse(padded).error());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * serviceDocument().size()));
}

void parseNlohmann(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(serviceDocument()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * serviceDocument().size()));
}

void writeOurs(benchmark::State& state) {
    const platform::Value value = *QLJsonParser().objectWithString(serviceDocument());
    QLJsonWriter writer;
    for (auto _ : state) benchmark::DoNotOptimize(writer.stringWithObject(value));
}

void writePlayerOurs(benchmark::State& state) {
    const platform::Value value = *QLJsonParser().objectWithString(playerDocument());
    QLJsonWriter writer;
    for (auto _ : state) benchmark::DoNotOptimize(writer.stringWithObject(value));
}

void writePlayerNlohmann(benchmark::State& state) {
    const nlohmann::json document = nlohmann::json::parse(playerDocument());
    for (auto _ : state) benchmark::DoNotOptimize(document.dump());
}

void writeSimdjson(benchmark::State& state) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(serviceDocument());
    const simdjson::dom::element document = parser.parse(padded).value();
    for (auto _ : state) benchmark::DoNotOptimize(simdjson::minify(document));
}

void writeNlohmann(benchmark::State& state) {
    const nlohmann::json document = nlohmann::json::parse(serviceDocument());
    for (auto _ : state) benchmark::DoNotOptimize(document.dump());
}

const bool registered = [] {
    benchsupport::registerPair("Json.parse5MB.vsSimdjson", parseOurs, parseSimdjson, {});
    benchsupport::registerPair("Json.parse5MB.vsNlohmann", parseOurs, parseNlohmann, {});
    benchsupport::registerPair("Json.write5MB.vsSimdjson", writeOurs, writeSimdjson, {});
    benchsupport::registerPair("Json.write5MB.vsNlohmann", writeOurs, writeNlohmann, {});
    benchsupport::registerPair("Json.writePlayer.vsNlohmann", writePlayerOurs, writePlayerNlohmann, {});
    return true;
}();

}  // namespace
}  // namespace quillet::bench
