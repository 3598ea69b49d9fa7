#pragma once

// A profile database as a kill in the middle of a commit (Save, Import,
// Delete) leaves it: whole only with the hot journal beside it. A test that
// includes this is built with INTERRUPTED_COMMIT, the path of the program
// that ends such a commit (support/interruptedcommit.cpp).
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// What a database reads as: its integrity check ("ok" when whole) and its
// rows, as far as they can be read.
struct DatabaseContents
{
    QString integrity;
    QStringList rows;
};

// Opening it rolls back a hot journal beside it, as the program's opening does.
inline DatabaseContents contentsOf(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {QStringLiteral("no file"), {}};
    const QString connection = QStringLiteral("contents");
    DatabaseContents contents;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            contents.integrity = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                contents.integrity = query.value(0).toString();
            else
                contents.integrity = query.lastError().text();
            query.exec(QStringLiteral("SELECT id, name, cartype FROM carprofiles ORDER BY id"));
            while (query.next())
                contents.rows << QStringLiteral("%1|%2|%3").arg(query.value(0).toString(), query.value(1).toString(),
                                                               query.value(2).toString());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return contents;
}

inline const QString profileTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS carprofiles (id INTEGER PRIMARY KEY, name VARCHAR, cartype VARCHAR, UNIQUE(name))");

// 3,000 profiles, committed; gives back their rows.
inline QStringList writeProfiles(const QString &path)
{
    const QString connection = QStringLiteral("profiles");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open() || !db.transaction())
            qFatal("cannot create %s", qPrintable(path));
        QSqlQuery query(db);
        if (!query.exec(profileTable)
            || !query.prepare(QStringLiteral("INSERT INTO carprofiles (name, cartype) VALUES (?, ?)")))
            qFatal("cannot create %s", qPrintable(path));
        for (int row = 1; row <= 3000; ++row) {
            query.addBindValue(QStringLiteral("Profile %1").arg(row, 4, 10, QLatin1Char('0')));
            query.addBindValue(row % 2 ? QStringLiteral("Buggy") : QStringLiteral("Touring car"));
            if (!query.exec())
                qFatal("cannot fill %s", qPrintable(path));
        }
        if (!db.commit())
            qFatal("cannot fill %s", qPrintable(path));
    }
    QSqlDatabase::removeDatabase(connection);
    return contentsOf(path).rows;
}

// What a start of the program and a Save leave: the database at `path` is
// opened, which rolls back a hot journal beside it, or where there is none,
// the journal of a database that is gone is removed and a new one made. Then
// a profile named `name` is added; gives back its row.
inline QString saveAfterStart(const QString &path, const QString &name)
{
    if (!QFileInfo::exists(path))
        QFile::remove(path + QStringLiteral("-journal"));
    const QString connection = QStringLiteral("start");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(profileTable)
            || !query.prepare(QStringLiteral("INSERT INTO carprofiles (name, cartype) VALUES (?, 'Buggy')")))
            qFatal("cannot save in %s", qPrintable(path));
        query.addBindValue(name);
        if (!query.exec())
            qFatal("cannot save in %s", qPrintable(path));
    }
    QSqlDatabase::removeDatabase(connection);
    const QStringList rows = contentsOf(path).rows;
    return rows.isEmpty() ? QString() : rows.last();
}

// Changes most rows of the database at `path` in a process that is killed
// before its commit; true when that left a journal with pages in it.
inline bool interruptCommit(const QString &path)
{
    QProcess commit;
    commit.start(QStringLiteral(INTERRUPTED_COMMIT), {path});
    return commit.waitForFinished(60000) && commit.exitStatus() == QProcess::CrashExit
           && QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}
