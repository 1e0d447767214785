#ifndef VELUTRA_WEBPAGE_H
#define VELUTRA_WEBPAGE_H

class QUrl;

/// The desktop's web browser, for addresses that come from the settings or from a server's
/// answer: only web pages are handed to it, never a local file or another scheme.
class WebPage
{
public:
    /// Whether url is a valid http or https address with a host.
    static bool isWebAddress(const QUrl &url);
    /// Opens url in the desktop's browser when it is a web address; false, opening nothing,
    /// otherwise or when the desktop refuses.
    static bool open(const QUrl &url);
};

#endif
