#include "ratioreporter.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>

namespace {

constexpr int operationWidth = 10;
constexpr int timeWidth = 14;
constexpr int ratioWidth = 22;

std::optional<double> median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Appends the text right-aligned in a column of the given width.
void cell(std::string &row, const std::string &text, int width)
{
    row += std::string(std::max(0, width - int(text.size())), ' ') + text;
}

std::string number(const char *format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

RatioReporter::RatioReporter(std::string title, std::vector<std::string> ways,
                             std::vector<Ratio> ratios)
    : ConsoleReporter(OO_None)
    , title(std::move(title))
    , ways(std::move(ways))
    , ratios(std::move(ratios))
{
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const std::string &name = run.run_name.function_name;
        const auto slash = name.find('/');
        const std::string operation = name.substr(0, slash);
        if (std::find(operations.begin(), operations.end(), operation) == operations.end())
            operations.push_back(operation);
        times[operation][name.substr(slash + 1)].push_back(
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
}

void RatioReporter::Finalize()
{
    std::string header = "operation";
    header.resize(operationWidth, ' ');
    for (const std::string &way : ways)
        cell(header, way, timeWidth);
    for (const Ratio &ratio : ratios)
        cell(header, ratio.measured + " / " + ratio.baseline, ratioWidth);

    std::ostream &out = GetOutputStream();
    out << '\n' << title << ": wall-clock time per operation (median of the repetitions)\n"
        << header << '\n';
    for (const std::string &operation : operations) {
        std::map<std::string, std::optional<double>> medians;
        for (const std::string &way : ways)
            medians[way] = median(times[operation][way]);
        std::string row = operation;
        row.resize(operationWidth, ' ');
        for (const std::string &way : ways)
            cell(row, medians[way] ? number("%.1f us", *medians[way] * 1e6) : "-", timeWidth);
        for (const Ratio &ratio : ratios) {
            const std::optional<double> measured = medians[ratio.measured];
            const std::optional<double> baseline = medians[ratio.baseline];
            cell(row, measured && baseline ? number("%.2f", *measured / *baseline) : "-", ratioWidth);
        }
        out << row << '\n';
    }
    out.flush();
}
