// A commit ended midway, the way a kill during Save, Import or Delete ends
// it: in the database given, which holds a carprofiles table, removes and
// renames most rows in one transaction, with a page cache so small that
// changed pages reach the file before the commit, then kills itself. The
// database is left with a hot journal beside it.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!database.open())
        return 1;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA cache_size = 1")) || !database.transaction()
        || !query.exec(QStringLiteral("DELETE FROM carprofiles WHERE id % 3 = 0"))
        || !query.exec(QStringLiteral("UPDATE carprofiles SET name = name || ' (renamed)'")))
        return 1;
    std::raise(SIGKILL);
    return 1;
}
