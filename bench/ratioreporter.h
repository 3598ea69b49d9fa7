#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Google Benchmark's console output, then a table of each operation's median
// time by each way of doing it, with the spread of the repetitions, and the
// ratios between ways. A benchmark is named "operation/way" and registered
// once per repetition, the ways of an operation in turn, so that the n-th
// times of two ways were taken moments apart.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    struct Ratio
    {
        std::string measured;
        std::string baseline;
    };

    RatioReporter(std::string title, std::vector<std::string> ways, std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    const std::string title;
    const std::vector<std::string> ways;
    const std::vector<Ratio> ratios;
    std::vector<std::string> operations; // in the order they ran
    // Seconds of wall-clock time per operation, one entry per repetition,
    // by operation and way.
    std::map<std::string, std::map<std::string, std::vector<double>>> times;
};
