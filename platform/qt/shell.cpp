#include "platform/qt/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <utility>

namespace vantoro {

namespace {

std::function<void(const QString&)>& openerHook() {
    static std::function<void(const QString&)> opener;
    return opener;
}

// A text with a scheme ("https:", "mailto:", "file:") is an address; anything else is a file name.
QUrl urlOf(const QString& target) {
    QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(target));
}

}  // namespace

void openWithDesktop(const QString& target) {
    QUrl url = urlOf(target);
    if (openerHook()) {
        openerHook()(url.toString());
        return;
    }
    QDesktopServices::openUrl(url);
}

void setDesktopOpenerForTests(std::function<void(const QString&)> opener) {
    openerHook() = std::move(opener);
}

}  // namespace vantoro
