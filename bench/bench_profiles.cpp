// The car link's five profile operations on a table of as many profiles as
// the first argument says, each beside the same statements issued through
// plain QtSql and through the SQLite C API on the same file. A table at the
// end gives the median times and their ratios: the car link against QtSql is
// what the program's own code costs, QtSql against the C API what the Qt
// driver costs.
//   bench_profiles [stored profiles, 10000 if none] [Google Benchmark options]
#include "appfolder.h"
#include "profileways.h"
#include "ratioreporter.h"
#include "userdialogs.h"
#include "varnserialport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A message or question means a failed operation, and its time would not
// be that of the operation: the benchmark stops there.
class FailingDialogs final : public UserDialogs
{
public:
    void showMessage(const QString &text) override { qFatal("Car link: %s", qPrintable(text)); }
    bool askYesNo(const QString &text) override
    {
        qFatal("Car link asks: %s", qPrintable(text));
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
};

// Points the car link at the temporary folder, and its messages at the
// dialogs, before it is made.
struct Setting
{
    Setting(const QString &folder, UserDialogs &dialogs)
    {
        AppFolder::setOverride(folder);
        UserDialogs::install(&dialogs);
    }
    ~Setting() { UserDialogs::install(nullptr); }
};

// The car link on a new database in a temporary folder, the same file open
// through QtSql and the C API, and `count` stored profiles.
struct ProfileStore
{
    explicit ProfileStore(int count)
    {
        for (int number = 0; number < count; ++number)
            names << QStringLiteral("profile-%1").arg(number);
        sqlite.begin();
        for (const QString &name : std::as_const(names))
            sqlite.insertRow(name, startValues());
        sqlite.commit();
        if (car.listProfiles().size() != count)
            qFatal("The car link does not see the %d stored profiles", count);
    }

    const QString &storedName(int round) const { return names[round % names.size()]; }
    static QString newName(int round) { return QStringLiteral("new-%1").arg(round); }

    QTemporaryDir folder;
    FailingDialogs dialogs;
    Setting setting{folder.path(), dialogs};
    VarnSerialPort car;
    CarLinkWay carLink{car};
    QtSqlWay qtSql{AppFolder::filePath(QStringLiteral("tbvarndb"))};
    SqliteWay sqlite{AppFolder::filePath(QStringLiteral("tbvarndb"))};
    QStringList names;
};

// Which names an operation's rounds take: stored ones in turn, or new ones
// that are removed after the run. A deletion gets its row back before each
// round, outside the timing. A way makes and removes these rows itself: a
// write through another connection would leave its cache stale every round.
enum class Names { Stored, New, NewStoredFirst };

struct Operation
{
    const char *name;
    Names names;
    void (*round)(ProfileWay &way, const QString &name);
};

const Operation operations[] = {
    {"list", Names::Stored, [](ProfileWay &way, const QString &) { way.list(); }},
    {"load", Names::Stored, [](ProfileWay &way, const QString &name) { way.load(name); }},
    {"save", Names::Stored, [](ProfileWay &way, const QString &name) { way.save(name); }},
    {"create", Names::New, [](ProfileWay &way, const QString &name) { way.create(name); }},
    {"delete", Names::NewStoredFirst, [](ProfileWay &way, const QString &name) { way.remove(name); }},
};

void measure(benchmark::State &state, ProfileStore &store, const Operation &operation, ProfileWay &way)
{
    int round = 0;
    for (auto _ : state) {
        const QString name = operation.names == Names::Stored ? store.storedName(round)
                                                              : ProfileStore::newName(round);
        ++round;
        if (operation.names == Names::NewStoredFirst) {
            state.PauseTiming();
            way.create(name);
            state.ResumeTiming();
        }
        operation.round(way, name);
    }
    // So that every run starts on the same table.
    if (operation.names == Names::New) {
        for (int made = 0; made < round; ++made)
            way.remove(ProfileStore::newName(made));
    }
}

// A whole number of at least 1, or nothing.
std::optional<int> profileCount(int argc, char **argv)
{
    if (argc == 1)
        return 10000;
    bool isNumber = false;
    const int count = QByteArray(argv[1]).toInt(&isNumber);
    if (argc > 2 || !isNumber || count < 1)
        return std::nullopt;
    return count;
}

// Many short repetitions: their median shrugs off the few that another
// process cut into.
constexpr int repetitions = 20;
constexpr double secondsPerRepetition = 0.05;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::optional<int> count = profileCount(argc, argv);
    if (!count) {
        std::fprintf(stderr, "usage: %s [stored profiles, at least 1; 10000 if none] "
                             "[Google Benchmark options]\n", argv[0]);
        return 2;
    }

    ProfileStore store(*count);
    const std::pair<const char *, ProfileWay *> ways[] = {
        {"car link", &store.carLink}, {"QtSql", &store.qtSql}, {"SQLite C", &store.sqlite}};
    // Google Benchmark runs a benchmark's repetitions back to back, or
    // shuffled among all the others'. Registered once per repetition
    // instead, the three ways of an operation run in turn: drift on a shared
    // machine falls on them alike, and each repetition's ratios compare
    // times taken moments apart.
    for (const Operation &operation : operations) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            for (const auto &[wayName, way] : ways) {
                benchmark::RegisterBenchmark(
                    (std::string(operation.name) + '/' + wayName).c_str(),
                    [&store, &operation, way = way](benchmark::State &state) {
                        measure(state, store, operation, *way);
                    })
                    ->UseRealTime()
                    ->MinTime(secondsPerRepetition)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }

    RatioReporter reporter(std::to_string(*count) + " stored profiles, " + synchronousPragma
                               + " on every connection: wall-clock time per operation, median of "
                               + std::to_string(repetitions) + " repetitions (the spread of their "
                               + "middle half); ratios: the median of the repetitions' ratios",
                           {"car link", "QtSql", "SQLite C"},
                           {{"car link", "SQLite C"}, {"car link", "QtSql"}, {"QtSql", "SQLite C"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
