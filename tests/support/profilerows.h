#pragma once

#include "cartypes.h"
#include "varnserialport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantList>

// The profile table seen and changed behind the car link's back, through its
// own database connection.

// False, with the database's reason in the log, when the statement fails.
inline bool runSql(VarnSerialPort &car, const QString &statement)
{
    QSqlQuery query(car.tbvarndb);
    if (query.exec(statement))
        return true;
    qWarning("%s", qPrintable(query.lastError().text()));
    return false;
}

// From here on every new row is refused with the reason a full disk gives.
inline bool makeInsertsFail(VarnSerialPort &car)
{
    return runSql(car, QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON carprofiles "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
}

// id, name, cartype and the registers of the stored row; empty when none.
inline QVariantList storedRow(VarnSerialPort &car, const QString &name)
{
    QSqlQuery query(car.tbvarndb);
    query.prepare(QStringLiteral("SELECT * FROM carprofiles WHERE name = ?"));
    query.addBindValue(name);
    QVariantList row;
    if (query.exec() && query.next()) {
        for (int index = 0; index < query.record().count(); ++index)
            row << query.value(index);
    }
    return row;
}

inline QVariantList rowValues(const QString &name, const QString &carType, const RegisterBlock &registers)
{
    QVariantList row{name, carType};
    for (std::uint8_t value : registers)
        row << int(value);
    return row;
}

// The stored row without its id, for comparing with rowValues().
inline QVariantList storedValues(VarnSerialPort &car, const QString &name)
{
    QVariantList row = storedRow(car, name);
    if (!row.isEmpty())
        row.removeFirst();
    return row;
}

inline qlonglong storedId(VarnSerialPort &car, const QString &name)
{
    const QVariantList row = storedRow(car, name);
    return row.isEmpty() ? -1 : row.first().toLongLong();
}

// The database returns the names in an order of its own.
inline QStringList sortedNames(VarnSerialPort &car)
{
    QStringList names = car.listProfiles();
    names.sort();
    return names;
}

// Stores each name in the application folder's database with the first car
// type's defaults and register 9 set to 10, 20, 30, ... in turn, as a window
// built afterwards finds them.
inline void storeProfiles(const QStringList &names)
{
    VarnSerialPort car;
    for (int i = 0; i < names.size(); ++i) {
        car.byte09 = static_cast<std::uint8_t>(10 * (i + 1));
        QVERIFY(car.createProfile(names.at(i)));
    }
}
