#include "factorypassword.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    if (FactoryPassword::isSetCommand(argc, argv))
        return FactoryPassword::runSetCommand(argc, argv);
    return runApplication(argc, argv, QUrl(QStringLiteral("qrc:/main.qml")));
}
