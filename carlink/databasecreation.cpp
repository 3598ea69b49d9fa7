#include "databasecreation.h"

#include "fileidentity.h"
#include "folderlock.h"
#include "sqlitejournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

QString temporaryName(const QString &path)
{
    return path + QStringLiteral(".new");
}

// The name a start without the folder lock builds at: the temporary name
// with `ownPart` added; "*" gives the pattern of all such names.
QString ownTemporaryName(const QString &path, const QString &ownPart)
{
    return temporaryName(path) + QLatin1Char('-') + ownPart;
}

void removeDatabaseFiles(const QString &path)
{
    QFile::remove(journalPath(path));
    QFile::remove(path);
}

// Creates an empty file at `path`, where nothing may stand; 0, or the errno
// of the failure (EEXIST when something stands there).
int createNewFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    ::close(descriptor);
    return 0;
}

// The empty file the database is built in. Under the lock no other start is
// building one, so whatever stands at the temporary name was left by a start
// ended midway. Without the lock another start may be building at any name
// but one of this start's own.
std::optional<QString> createTemporaryFile(const QString &path, const FolderLock &lock)
{
    if (lock.isHeld()) {
        const QString temporary = temporaryName(path);
        removeDatabaseFiles(temporary);
        return createNewFile(temporary) == 0 ? std::optional(temporary) : std::nullopt;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temporary
            = ownTemporaryName(path, QString::number(QRandomGenerator::system()->generate(), 16));
        const int error = createNewFile(temporary);
        if (error == 0)
            return temporary;
        if (error != EEXIST)
            break;
    }
    return std::nullopt;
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
    DatabaseCreation creation{DatabaseCreation::Created, QSqlError(), QString()};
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

// After a move or link that failed with `error`: a name already taken holds
// another start's database.
DatabaseCreation::Outcome failedPlacement(int error)
{
    return error == EEXIST ? DatabaseCreation::FoundInPlace : DatabaseCreation::FileNotCreated;
}

// Gives the file at `from` the name `to` unless something has that name.
// Not QFile::rename: where the move fails, it copies over the file that
// stands in the way.
DatabaseCreation::Outcome putInPlace(const QString &from, const QString &to, const FolderLock &lock,
                                     QString &reason)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return DatabaseCreation::Created;
    const int moveError = errno;
    if (moveError != EINVAL && moveError != ENOSYS)
        return failedPlacement(moveError);

    // File systems that cannot move without replacing may still link.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return DatabaseCreation::Created;
    }
    const int linkError = errno;
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS)
        return failedPlacement(linkError);

    // Neither. Under the lock no other start of the program can be putting a
    // database at the name, so a plain move replaces none of theirs.
    if (!lock.isHeld()) {
        reason = QStringLiteral("the folder cannot be locked against another start of the program, and its "
                                "file system can neither move a file without replacing one nor link it");
        return DatabaseCreation::FileNotCreated;
    }
    if (QFileInfo::exists(to))
        return DatabaseCreation::FoundInPlace;
    return std::rename(source.constData(), target.constData()) == 0 ? DatabaseCreation::Created
                                                                     : DatabaseCreation::FileNotCreated;
}

} // namespace

DatabaseCreation createDatabaseFile(const QString &path, const QString &createTableStatement)
{
    const FolderLock lock(QFileInfo(path).absolutePath());
    // Another start may have finished it while this one waited for its turn.
    if (QFileInfo::exists(path))
        return {DatabaseCreation::FoundInPlace, QSqlError(), QString()};
    // The journal of a database that is gone would be played back into the
    // new one once it has the name, leaving it malformed; SQLite itself drops
    // the journal of a missing database.
    QFile::remove(journalPath(path));

    // Connecting would create the file as well, but its failures would then
    // be indistinguishable from those of connecting.
    const std::optional<QString> temporary = createTemporaryFile(path, lock);
    if (!temporary)
        return {DatabaseCreation::FileNotCreated, QSqlError(), QString()};
    DatabaseCreation creation = buildDatabase(*temporary, createTableStatement);
    if (creation.outcome == DatabaseCreation::Created)
        creation.outcome = putInPlace(*temporary, path, lock, creation.reason);
    if (creation.outcome != DatabaseCreation::Created)
        removeDatabaseFiles(*temporary);
    return creation;
}

void removeSecondName(const QString &path)
{
    // Most starts find a database with one name and need not wait for the lock.
    struct stat database;
    if (::lstat(QFile::encodeName(path).constData(), &database) != 0 || database.st_nlink < 2)
        return;
    // Under the lock no start is building a new file at the temporary name.
    // A start without it builds at a name of its own, which it links to the
    // database's name before it removes it; only such a name that is the
    // database goes, as any other may be a start's database in the making.
    const QFileInfo file(path);
    const FolderLock lock(file.absolutePath());
    const std::optional<FileIdentity> databaseFile = identityOfName(path);
    if (!lock.isHeld() || !databaseFile)
        return;
    const QDir folder = file.dir();
    const QStringList temporaryNames{QFileInfo(temporaryName(path)).fileName(),
                                     QFileInfo(ownTemporaryName(path, QStringLiteral("*"))).fileName()};
    const QStringList names = folder.entryList(temporaryNames, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (identityOfName(folder.filePath(name)) == databaseFile)
            QFile::remove(folder.filePath(name));
    }
}
