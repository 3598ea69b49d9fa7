// One start of the car link's profile store in a process of its own, so that
// a test can end it at any step: opens or creates the database in the folder
// given, then prints each message it showed ("message: ...") and the stored
// names ("profiles: a|b").
#include "appfolder.h"
#include "scripteddialogs.h"
#include "varnserialport.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    AppFolder::setOverride(QString::fromLocal8Bit(argv[1]));
    ScriptedDialogs dialogs;
    VarnSerialPort car;
    QTextStream out(stdout);
    for (const QString &message : std::as_const(dialogs.messages))
        out << "message: " << message << '\n';
    out << "profiles: " << car.listProfiles().join(QLatin1Char('|')) << '\n';
    return 0;
}
