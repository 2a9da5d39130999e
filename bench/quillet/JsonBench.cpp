// Reading and writing a large service document with our JSON codec, beside simdjson and
// nlohmann-json doing the same work on the same text.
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
    return true;
}();

}  // namespace
}  // namespace quillet::bench
