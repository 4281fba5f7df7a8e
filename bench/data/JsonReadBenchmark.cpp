// json_read_1m: the data service reading an answer of 1,000,000 consignments (about 90 MB):
// cleanup, parse, records. The baseline is a hand-written simdjson on-demand reader of the
// same answer into the same structs and list.
#include "app/DataService.h"
#include "app/JsonRecordReader.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

namespace {

using demo::EntryRecord;
using demo::RecordList;

constexpr int RecordCount = 1'000'000;
constexpr std::string_view Prefix = ")]}',\n";

/// An answer as the service writes it, with spare capacity as a download leaves it.
const std::string& Answer()
{
    static const std::string answer = [] {
        std::string text(Prefix);
        text.reserve(96ULL * RecordCount);
        text += '[';
        for (int i = 0; i < RecordCount; ++i) {
            fmt::format_to(std::back_inserter(text),
                R"({}{{"Manifest":"{}{}","StopNumber":{},"Text2":"DD{:010}","Date1":"2024-05-{:02}T{:02}:{:02}:00Z"}})",
                i == 0 ? "" : ",", std::array { "BHM", "MAN", "LDS", "BRS", "GLA" }[i % 5],
                101 + i % 10, i % 17, (i * 2654435761ULL) % 10'000'000'000ULL, 10 + i % 5,
                7 + i % 12, i % 60);
        }
        text += ']';
        text.reserve(text.size() + demo::JsonRecordReader::Padding);
        return text;
    }();
    return answer;
}

void Subject(benchmark::State& state)
{
    const std::string& answer = Answer();
    // The download buffer outlives the loop, as the baseline's input does: neither side pays
    // for allocating or freeing its input in the timed part.
    std::string download;
    download.reserve(answer.size() + demo::JsonRecordReader::Padding);
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        download.assign(answer);
        state.ResumeTiming();
        download = demo::DataService::JsonCleanup(std::move(download));
        auto records = demo::JsonRecordReader::ReadInPlace<EntryRecord>(download);
        count = records.size();
        benchmark::DoNotOptimize(records);
    }
    if (count != RecordCount) {
        state.SkipWithError("the reader lost records");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
    state.counters["target"] = 1.5;
}

/// Written for this one answer: knows the prefix, the member order and the historic names.
RecordList<EntryRecord> ReadByHand(const std::string& answer)
{
    namespace od = simdjson::ondemand;
    od::parser parser;
    const simdjson::padded_string_view json(answer.data() + Prefix.size(),
        answer.size() - Prefix.size(), answer.capacity() - Prefix.size());
    od::document document = parser.iterate(json);
    RecordList<EntryRecord> records;
    for (od::object object : document.get_array()) {
        EntryRecord record;
        record.Text1 = std::string(std::string_view(object["Manifest"]));
        record.Number1 = static_cast<std::int32_t>(std::int64_t(object["StopNumber"]));
        record.Text2 = std::string(std::string_view(object["Text2"]));
        if (auto date = tk::DateTime::Parse(std::string_view(object["Date1"]))) {
            record.Date1 = *date;
        }
        records.push_back(std::make_shared<const EntryRecord>(std::move(record)));
    }
    return records;
}

void Baseline(benchmark::State& state)
{
    const std::string& answer = Answer();
    std::size_t count = 0;
    for (auto _ : state) {
        auto records = ReadByHand(answer);
        count = records.size();
        benchmark::DoNotOptimize(records);
    }
    if (count != RecordCount) {
        state.SkipWithError("the hand-written reader lost records");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
}

} // namespace

BENCHMARK(Subject)->Name("json_read_1m/subject")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Baseline)->Name("json_read_1m/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
