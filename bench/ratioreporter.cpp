#include "ratioreporter.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <type_traits>

namespace {

constexpr int operationWidth = 10;
constexpr int timeWidth = 20;
constexpr int ratioWidth = 22;

// The value at the given fraction of the way through the sorted values.
double quantile(std::vector<double> values, double fraction)
{
    const auto position = values.begin() + std::ptrdiff_t(fraction * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), position, values.end());
    return *position;
}

std::optional<double> median(const std::vector<double> &values)
{
    if (values.empty())
        return std::nullopt;
    return quantile(values, 0.5);
}

// The middle half of the values, as a fraction of their median: unlike the
// standard deviation, one repetition that another process cut into hardly
// moves it, nor the median.
double spread(const std::vector<double> &values)
{
    return (quantile(values, 0.75) - quantile(values, 0.25)) / quantile(values, 0.5);
}

// The ratio of each repetition that both ways ran.
std::vector<double> ratiosByRepetition(const std::vector<double> &measured,
                                       const std::vector<double> &baseline)
{
    std::vector<double> ratios;
    for (std::size_t repetition = 0; repetition < std::min(measured.size(), baseline.size()); ++repetition)
        ratios.push_back(measured[repetition] / baseline[repetition]);
    return ratios;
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

// The median time and the spread, or "-" where the way did not run.
std::string timeText(const std::vector<double> &seconds)
{
    const std::optional<double> middle = median(seconds);
    if (!middle)
        return "-";
    return number("%.1f us", *middle * 1e6) + number(" (%.1f%%)", spread(seconds) * 100);
}

// Google Benchmark 1.8 replaced a run's error_occurred by skipped, which
// also covers a run skipped with a message: neither has times. The header
// at hand decides which member there is.
template <typename Run, typename = void>
struct HasSkipped : std::false_type
{
};
template <typename Run>
struct HasSkipped<Run, std::void_t<decltype(Run::skipped)>> : std::true_type
{
};

template <typename Run>
bool withoutTimes(const Run &run)
{
    if constexpr (HasSkipped<Run>::value)
        return run.skipped != decltype(run.skipped)(); // NotSkipped is zero
    else
        return run.error_occurred;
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
        if (run.run_type != Run::RT_Iteration || withoutTimes(run))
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
    out << '\n' << title << '\n' << header << '\n';
    for (const std::string &operation : operations) {
        std::map<std::string, std::vector<double>> &byWay = times[operation];
        std::string row = operation;
        row.resize(operationWidth, ' ');
        for (const std::string &way : ways)
            cell(row, timeText(byWay[way]), timeWidth);
        for (const Ratio &ratio : ratios) {
            const std::optional<double> value =
                median(ratiosByRepetition(byWay[ratio.measured], byWay[ratio.baseline]));
            cell(row, value ? number("%.2f", *value) : "-", ratioWidth);
        }
        out << row << '\n';
    }
    out.flush();
}
