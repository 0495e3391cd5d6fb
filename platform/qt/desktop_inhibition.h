#pragma once
// The desktop's own keeping awake, asked over the session bus for one show. Desktops answer to
// different names: the first of a short list that is on the bus is asked, or else the desktop
// portal, which the bus starts on demand. Nothing here waits for the bus: an answer that comes
// after the show is given back when it comes, and the bus drops a dead program's inhibition.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vantoro {

class DesktopInhibition : public std::enable_shared_from_this<DesktopInhibition> {
  public:
    // Null when there is no session bus.
    static std::shared_ptr<DesktopInhibition> ask(const QString& application,
                                                  const QString& reason);

    // Tells a desktop that keeps no inhibitions, and watches for activity instead, that the user is
    // there; nothing for the others. Called every few seconds while the show runs.
    void poke();
    // The show is over: what was granted is given back now, or when it comes.
    void end();

    struct Service;
    // For make_shared alone: ask() is the way in.
    DesktopInhibition(QString application, QString reason)
        : application_(std::move(application)), reason_(std::move(reason)) {}

  private:
    void choose(const QStringList& namesOnTheBus);
    void inhibit();
    void granted(QVariant grant);
    void giveBackWhenDone();

    QString application_;
    QString reason_;
    const Service* service_ = nullptr;
    // What the service granted: its cookie, or the portal's request handle.
    QVariant grant_;
    bool ended_ = false;
};

}  // namespace vantoro
