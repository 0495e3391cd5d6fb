#include "platform/shell.h"

#include <sys/stat.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <utility>

#include "platform/errors.h"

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

bool moveFileToTrash(const std::string& path, std::string* reason) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        if (reason) *reason = systemReason(errno);
        return false;
    }
    // Qt names files by QString: a name whose bytes do not survive the trip would reach another
    // file, or none, so such a file is left where it is.
    QString name = QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    if (QFile::encodeName(name).toStdString() != path) {
        if (reason) *reason = systemReason(EILSEQ);
        return false;
    }
    // The trash lives in the user's data folder, which a fresh account may not have yet; Qt only
    // creates the trash inside it.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile file(name);
    if (file.moveToTrash()) return true;
    if (reason) *reason = file.errorString().toStdString();
    return false;
}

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
