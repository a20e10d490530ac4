// Every recoding kernel beside memcpy, in one run, in bytes per second:
// Russian prose and random bytes through the Cyrillic-to-Latin table, and
// random bytes through a random table (a table that changes every row), each
// 256 KiB (in the cache) and 256 MiB (memory), out of place and in place.
// After the usual output, a summary table gives the median of the
// repetitions and each result as a multiple of memcpy on the same data.
// Rates are per second of the benchmark thread's processor time, which on a
// busy machine stays close to what a quiet machine shows (the thread runs
// alone; for it the two clocks agree).
#include "RussianText.h"

#include "recoding/RecodeKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace krlc::bench {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char[], FreeDeleter>;

// Page-aligned and touched, so that no run pays for page faults or for an
// alignment the others do not get.
Buffer Allocate(std::size_t length)
{
    const std::size_t rounded = (length + 4095) / 4096 * 4096;
    Buffer buffer(static_cast<char*>(std::aligned_alloc(4096, rounded)));
    if (!buffer) {
        std::fprintf(stderr, "recoding_bench: out of memory for %zu bytes\n", length);
        std::exit(1);
    }
    std::memset(buffer.get(), 0, rounded);
    return buffer;
}

enum class Data { RussianText, RandomBytes };

const char* DataName(Data data, bool randomTable)
{
    if (randomTable)
        return "random-table";
    return data == Data::RussianText ? "russian-text" : "random-bytes";
}

// Source data, made once per kind and size and shared by all benchmarks.
const char* Source(Data data, std::size_t length)
{
    static std::map<std::pair<Data, std::size_t>, Buffer> made;
    auto& buffer = made[{data, length}];
    if (!buffer) {
        buffer = Allocate(length);
        if (data == Data::RussianText) {
            const std::string text = RussianText(length);
            std::memcpy(buffer.get(), text.data(), length);
        } else {
            std::mt19937 random(7);
            for (std::size_t i = 0; i < length; ++i)
                buffer[i] = char(random());
        }
    }
    return buffer.get();
}

char* Destination(std::size_t length)
{
    static std::map<std::size_t, Buffer> made;
    auto& buffer = made[length];
    if (!buffer)
        buffer = Allocate(length);
    return buffer.get();
}

const RecodeTable& RandomTable()
{
    static const RecodeTable table = [] {
        RecodeTable t{};
        std::mt19937 random(11);
        for (auto& entry : t)
            entry = std::uint8_t(random());
        return t;
    }();
    return table;
}

std::string SizeName(std::size_t length)
{
    return length >= MiB ? std::to_string(length / MiB) + "MiB"
                         : std::to_string(length / KiB) + "KiB";
}

void Memcpy(benchmark::State& state, Data data, std::size_t length)
{
    const char* source = Source(data, length);
    char* destination = Destination(length);
    for (auto _ : state) {
        std::memcpy(destination, source, length);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(length));
}

void Recode(benchmark::State& state, RecodeKernel kernel, Data data, bool randomTable,
            bool inPlace, std::size_t length)
{
    const RecodeTable& table =
        randomTable ? RandomTable() : TableFor(RecodeDirection::CyrillicToLatin);
    const char* source = Source(data, length);
    char* destination = Destination(length);
    if (inPlace) {
        // Recoded again and again: the kernels take the same time for any bytes.
        std::memcpy(destination, source, length);
        source = destination;
    }
    for (auto _ : state) {
        RecodeBytesWith(kernel, table, source, destination, length);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(length));
}

void RegisterAll()
{
    struct Case {
        Data data;
        bool randomTable;
    };
    const Case cases[] = {
        {Data::RussianText, false},
        {Data::RandomBytes, false},
        {Data::RandomBytes, true},
    };
    for (std::size_t length : {256 * KiB, 256 * MiB}) {
        const auto unit = length >= MiB ? benchmark::kMillisecond : benchmark::kMicrosecond;
        for (const Case& c : cases) {
            const std::string suffix =
                std::string("/") + DataName(c.data, c.randomTable) + "/" + SizeName(length);
            benchmark::RegisterBenchmark(("memcpy" + suffix).c_str(), Memcpy, c.data, length)
                ->Unit(unit);
            for (bool inPlace : {false, true})
                for (RecodeKernel kernel : SupportedRecodeKernels()) {
                    const std::string name = std::string(inPlace ? "in-place:" : "recode:") +
                                             std::string(RecodeKernelName(kernel)) + suffix;
                    benchmark::RegisterBenchmark(name.c_str(), Recode, kernel, c.data,
                                                 c.randomTable, inPlace, length)
                        ->Unit(unit);
                }
        }
    }
}

// The usual console output, then one table of medians relative to memcpy.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            Result& result = results_[run.run_name.function_name];
            repetitions_ = std::max(repetitions_, run.repetitions);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                result.median = rate->second.value;
            else if (run.run_type == Run::RT_Iteration)
                result.samples.push_back(rate->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::map<std::string, std::map<std::string, double>> table; // row -> column -> bytes/s
        std::vector<std::string> columns{"memcpy"}; // then the kernels, slowest first
        for (RecodeKernel kernel : SupportedRecodeKernels())
            columns.emplace_back(RecodeKernelName(kernel));
        for (auto& [name, result] : results_) {
            // name: operation/data/size, operation: memcpy | recode:KERNEL | in-place:KERNEL
            const auto slash = name.find('/');
            const std::string operation = name.substr(0, slash);
            const std::string dataAndSize = name.substr(slash + 1);
            const auto colon = operation.find(':');
            const std::string column =
                colon == std::string::npos ? operation : operation.substr(colon + 1);
            const std::string mode = operation.starts_with("in-place") ? " in place" : "";
            const double value = result.Median();
            if (operation == "memcpy") {
                for (const char* m : {"", " in place"})
                    table[dataAndSize + m]["memcpy"] = value;
                continue;
            }
            table[dataAndSize + mode][column] = value;
        }
        std::printf("\nMedian of %lld run(s) in GB/s (10^9 bytes; the G/s above are 2^30),\n"
                    "and as a multiple of memcpy on the same data and size\n\n",
                    static_cast<long long>(repetitions_));
        std::printf("| data/size | ");
        for (const auto& column : columns)
            std::printf("%s | ", column.c_str());
        std::printf("\n|---|");
        for (std::size_t i = 0; i < columns.size(); ++i)
            std::printf("---|");
        std::printf("\n");
        for (const auto& [row, values] : table) {
            if (values.size() < 2)
                continue;
            const double memcpyRate = values.count("memcpy") ? values.at("memcpy") : 0;
            std::printf("| %s | ", row.c_str());
            for (const auto& column : columns) {
                if (!values.count(column)) {
                    std::printf("- | ");
                } else if (column == "memcpy") {
                    std::printf("%.1f | ", values.at(column) / 1e9);
                } else {
                    std::printf("%.1f (%.2fx) | ", values.at(column) / 1e9,
                                memcpyRate > 0 ? values.at(column) / memcpyRate : 0.0);
                }
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double median = -1;
        std::vector<double> samples;

        double Median()
        {
            if (median >= 0 || samples.empty())
                return std::max(median, 0.0);
            std::sort(samples.begin(), samples.end());
            const std::size_t n = samples.size();
            return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
        }
    };
    std::map<std::string, Result> results_;
    std::int64_t repetitions_ = 1;
};

} // namespace
} // namespace krlc::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    krlc::bench::RegisterAll();
    krlc::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
