#include "databasecreation.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Two first starts at the same moment take turns, so while one holds this,
// a temporary file in the folder can only be the remains of a start that was
// ended midway. The kernel lets go when the process ends, however it ends.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder)
        : descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // Where the folder cannot be locked, the move below still never
        // replaces a database; a clash costs only a failed creation.
        if (descriptor < 0)
            return;
        int locked;
        do
            locked = ::flock(descriptor, LOCK_EX);
        while (locked != 0 && errno == EINTR);
    }
    ~FolderLock()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int descriptor;
};

// Gives the file at `from` the name `to` unless something has that name.
// Not QFile::rename: where the move fails, it copies over the file that
// stands in the way.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems that cannot move without replacing can still link.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

void removeDatabaseFiles(const QString &path)
{
    QFile::remove(journalPath(path));
    QFile::remove(path);
}

// The table in the new file, as one change; the reason when the statement or
// its commit fails (a full disk shows at the commit).
QSqlError createTable(QSqlDatabase &database, const QString &statement)
{
    database.transaction();
    QSqlQuery create(database);
    QSqlError failure;
    if (!create.exec(statement))
        failure = create.lastError();
    else if (!database.commit())
        failure = database.lastError();
    else
        return failure;
    database.rollback();
    return failure;
}

// Connects to the file at `path` and creates the table; closed again before
// it returns, so the file is whole on its own and may be moved.
DatabaseCreation buildDatabase(const QString &path, const QString &createTableStatement)
{
    const QString connection = QStringLiteral("tbvarndb-creation");
    DatabaseCreation creation{DatabaseCreation::Created, QSqlError()};
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (!database.open()) {
            creation.outcome = DatabaseCreation::NotConnected;
        } else {
            creation.error = createTable(database, createTableStatement);
            if (creation.error.isValid())
                creation.outcome = DatabaseCreation::TableNotCreated;
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return creation;
}

} // namespace

DatabaseCreation createDatabaseFile(const QString &path, const QString &createTableStatement)
{
    const FolderLock lock(QFileInfo(path).absolutePath());
    // Another start may have finished it while this one waited for its turn.
    if (QFileInfo::exists(path))
        return {DatabaseCreation::FoundInPlace, QSqlError()};

    const QString temporary = path + QStringLiteral(".new");
    // Whatever stands there now was left by a start that was ended midway.
    removeDatabaseFiles(temporary);
    {
        // Connecting would create the file as well, but its failures would
        // then be indistinguishable from those of connecting.
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {DatabaseCreation::FileNotCreated, QSqlError()};
    }
    DatabaseCreation creation = buildDatabase(temporary, createTableStatement);
    if (creation.outcome == DatabaseCreation::Created && !moveWithoutReplacing(temporary, path))
        creation.outcome = QFileInfo::exists(path) ? DatabaseCreation::FoundInPlace
                                                   : DatabaseCreation::FileNotCreated;
    if (creation.outcome != DatabaseCreation::Created)
        removeDatabaseFiles(temporary);
    return creation;
}

QString journalPath(const QString &path)
{
    return path + QStringLiteral("-journal");
}
