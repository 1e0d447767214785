#include "application.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Velutra {

void setupApplication(QCoreApplication *app, QTranslator *translator)
{
    QCoreApplication::setApplicationName(QStringLiteral("Velutra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Fennwick"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("fennwick.org"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.3"));

    const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    // Resolved against the working directory; without a file the texts stay as written.
    translator->load(QStringLiteral("translations/velutra_") + language, QString(), QString(),
                     QString());
    app->installTranslator(translator);
}

} // namespace Velutra
