#pragma once

#include "profilerecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;
class VarnSerialPort;

// What the car link holds when it is made, and so stores: the first car
// type with its defaults.
ProfileValues startValues();

// Set on every connection the benchmark times, so that commits do not wait
// for the disk: the figures compare the code, not the disk.
extern const char *const synchronousPragma;

// One way of doing the five profile operations on the profile database.
class ProfileWay
{
public:
    virtual ~ProfileWay() = default;

    virtual void list() = 0;
    virtual void load(const QString &name) = 0;
    virtual void save(const QString &name) = 0;
    virtual void create(const QString &name) = 0;
    virtual void remove(const QString &name) = 0;
};

// The program's own code: the car link's operations.
class CarLinkWay final : public ProfileWay
{
public:
    explicit CarLinkWay(VarnSerialPort &car);

    void list() override;
    void load(const QString &name) override;
    void save(const QString &name) override;
    void create(const QString &name) override;
    void remove(const QString &name) override;

private:
    VarnSerialPort &car;
};

// The car link's statements and transactions, issued straight on a database
// with none of the program's code. A failing statement ends the benchmark:
// an error path must not pass for a fast one.
class StatementWay : public ProfileWay
{
public:
    void list() override;
    void load(const QString &name) override;
    // Looks the row up, deletes it and inserts the new one, in one transaction.
    void save(const QString &name) override;
    void create(const QString &name) override;
    void remove(const QString &name) override;

    virtual void insertRow(const QString &name, const ProfileValues &values) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;

protected:
    static const char *const listStatement;
    static const char *const lookupStatement;
    static const char *const deleteStatement;
    static const char *const insertStatement;

    virtual QStringList names() = 0;
    // False when no row has the name.
    virtual bool lookUp(const QString &name, ProfileValues &values) = 0;
    virtual void removeRow(const QString &name) = 0;

private:
    const ProfileValues liveValues = startValues();
};

// Plain QtSql: QSqlQuery on a connection of its own.
class QtSqlWay final : public StatementWay
{
public:
    explicit QtSqlWay(const QString &file);

    void insertRow(const QString &name, const ProfileValues &values) override;
    void begin() override;
    void commit() override;

protected:
    QStringList names() override;
    bool lookUp(const QString &name, ProfileValues &values) override;
    void removeRow(const QString &name) override;

private:
    // Removes the connection once nothing uses it any more.
    struct Connection
    {
        explicit Connection(const QString &file);
        ~Connection();
        QSqlDatabase database;
    };

    QSqlQuery prepared(const char *statement);
    static void run(QSqlQuery &query);

    // Declared first, so it is released after the queries that use it.
    Connection connection;
    QSqlQuery listQuery;
    QSqlQuery lookupQuery;
    QSqlQuery deleteQuery;
    QSqlQuery insertQuery;
};

// The SQLite C API on a connection of its own.
class SqliteWay final : public StatementWay
{
public:
    explicit SqliteWay(const QString &file);
    ~SqliteWay() override;
    SqliteWay(const SqliteWay &) = delete;
    SqliteWay &operator=(const SqliteWay &) = delete;

    void insertRow(const QString &name, const ProfileValues &values) override;
    void begin() override;
    void commit() override;

protected:
    QStringList names() override;
    bool lookUp(const QString &name, ProfileValues &values) override;
    void removeRow(const QString &name) override;

private:
    void execute(const char *sql);
    sqlite3_stmt *prepared(const char *statement);
    // Binds the name as parameter 1.
    static void bindName(sqlite3_stmt *statement, const QByteArray &name);
    // Runs a statement that returns no row, then resets it.
    void runToEnd(sqlite3_stmt *statement);
    void check(int result, int expected);

    sqlite3 *db = nullptr;
    sqlite3_stmt *listQuery = nullptr;
    sqlite3_stmt *lookupQuery = nullptr;
    sqlite3_stmt *deleteQuery = nullptr;
    sqlite3_stmt *insertQuery = nullptr;
};
