#include "varnserialport.h"

#include "ownfiles.h"
#include "profilefile.h"
#include "smallxmlfile.h"
#include "userdialogs.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A dialog started in a folder that does not exist opens somewhere unrelated:
// without a documents folder, the dialogs start at home.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo::exists(documents) ? documents : QDir::homePath();
}

// The suggested file name must not point into another folder.
QString suggestedFileName(QString profileName)
{
    profileName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("varn_") + profileName + QStringLiteral(".xml");
}

// Whether a row has this name; nullopt when the lookup fails.
std::optional<bool> isStored(ProfileTable &profiles, const QString &profileName)
{
    const std::optional<QSqlRecord> row = profiles.lookUp(profileName);
    if (!row)
        return std::nullopt;
    return !row->isEmpty();
}

// The first of the name followed by 1, 2, ... that has no row; nullopt when a
// lookup fails.
std::optional<QString> freeProfileName(ProfileTable &profiles, const QString &profileName)
{
    for (int number = 1;; ++number) {
        const QString candidate = profileName + QString::number(number);
        const std::optional<bool> stored = isStored(profiles, candidate);
        if (!stored)
            return std::nullopt;
        if (!*stored)
            return candidate;
    }
}

// The stored row's values as text for the file. A register column that holds
// no value 0 to 255 (a row another program wrote) is left out, so an import
// leaves that register as a load does.
QList<std::pair<QString, QString>> columnTexts(const QSqlRecord &row)
{
    QList<std::pair<QString, QString>> columns;
    for (int index = 0; index < row.count(); ++index) {
        const QString column = row.fieldName(index);
        QString text;
        if (!ProfileColumns::registerNumber(column))
            text = row.value(index).toString();
        else if (const auto value = ProfileColumns::registerValue(row.value(index)))
            text = QString::number(*value);
        columns.append({column, text});
    }
    return columns;
}

} // namespace

void VarnSerialPort::exportProfile(const QString &profileName)
{
    const QString path = UserDialogs::current().chooseSaveFile(
        QStringLiteral("Export your profile"), documentsFolder(), suggestedFileName(profileName));
    if (path.isEmpty()) {
        UserDialogs::current().showMessage(QStringLiteral("You must choose a file"));
        return;
    }
    const std::optional<QSqlRecord> row = profiles->lookUp(profileName);
    if (!row || row->isEmpty()) {
        UserDialogs::current().showMessage(QStringLiteral("No profile to export"));
        return;
    }
    const WrittenProfileFile file = writeProfileFile(columnTexts(*row));
    if (!file.refusal.isEmpty()) {
        UserDialogs::current().showMessage(file.refusal);
        return;
    }
    // The save dialog offers to replace any file, the program's own included.
    if (const std::optional<QString> failure = writeWholeFile(path, file.bytes, ownFileAt))
        UserDialogs::current().showMessage(QStringLiteral("Could not write the profile file: ") + *failure);
}

bool VarnSerialPort::importProfile()
{
    const QString path = UserDialogs::current().chooseOpenFile(QStringLiteral("Select a profile to import"),
                                                              documentsFolder());
    if (path.isEmpty())
        return false;
    // The whole file is read and checked before anything changes.
    const std::optional<QByteArray> bytes = SmallXmlFile::read(path);
    const std::optional<ProfileFile> file = bytes ? readProfileFile(*bytes) : std::nullopt;
    if (!file)
        return false;
    const ProfileValues values = file->over(liveValues());

    const std::optional<bool> stored = isStored(*profiles, file->name);
    if (!stored)
        return false;
    if (*stored
        && UserDialogs::current().askYesNo(QStringLiteral(
            "A profile exists with this name, do you want to overwrite the existing profile?"))) {
        if (!replaceProfile(file->name, values))
            return false;
        takeValues(values);
        emit valuesChanged();
        return true;
    }
    // After "No" the stored profile stays: the import takes a free name.
    const std::optional<QString> newName = *stored ? freeProfileName(*profiles, file->name) : file->name;
    if (!newName || !replaceProfile(*newName, values))
        return false;
    takeValues(values);
    emit profileImported(*newName);
    return true;
}
