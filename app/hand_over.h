#pragma once
// One copy of the program per working folder. The copy that owns the folder (the lock of
// platform/core/folder_lock) listens on a local socket named after the folder, which only the same
// user can reach; a later start in the same folder asks it to bring its window to the front and
// ends, having read and written nothing.

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace vantoro {

// The lock file in the working folder. Hidden: it is no file of the user's.
inline constexpr char kWorkingFolderLockName[] = ".vantoro.lock";

// The socket of the working folder (the current folder): in the user's runtime folder, named from
// the folder's canonical path, so every path to the same folder meets the same owner.
QString handOverSocketName();

// Asks the owner of the working folder to bring its window to the front; gives a starting owner a
// few seconds to listen. Needs a QCoreApplication. True when the owner took the request.
bool askOwnerToComeForward();

// Listens on the working folder's socket for as long as it lives, and brings the window to the
// front at every request.
class HandOverListener : public QObject {
    Q_OBJECT
  public:
    explicit HandOverListener(QWidget& window);

  private:
    void takeRequests();

    QWidget& window_;
    QLocalServer* server_;
};

}  // namespace vantoro
