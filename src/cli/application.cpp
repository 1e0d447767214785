#include "application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace Velutra {

void setupApplication(QCoreApplication *app, QTranslator *translator)
{
    QCoreApplication::setApplicationName(QStringLiteral("Velutra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fennwick"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("fennwick.org"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.3"));

    // Translations are looked up under "translations/" in the working directory.
    // Without that folder nothing can load, and asking for the system locale
    // would only cost the batch mode start-up time and memory.
    if (QFileInfo(QStringLiteral("translations")).isDir()) {
        const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
        translator->load(QStringLiteral("translations/velutra_") + language, QString(), QString(),
                         QString());
    }
    app->installTranslator(translator);
}

} // namespace Velutra
