/*
 * Puts one scheme and host check before the desktop call, so that a refused address stops short of
 * it.
 */
#include "webpage.h"

#include <QDesktopServices>
#include <QUrl>

bool WebPage::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool WebPage::open(const QUrl &url)
{
    return isWebAddress(url) && QDesktopServices::openUrl(url);
}
