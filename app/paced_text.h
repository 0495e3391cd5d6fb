#pragma once
// A line edit's text set by a loop that pumps events: while pacing is on, the text is set at most
// once per display frame. A text that comes sooner waits for the frame's end, with every later one
// replacing it, so the edit always comes to show the last text set. Reading the text, or ending
// the pacing, sets a waiting text at once.

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace vantoro {

class PacedText : public QObject {
  public:
    // Lives as long as edit, as its child.
    explicit PacedText(QLineEdit* edit);

    void set(const QString& text);
    QString text();
    void setPaced(bool paced);

  private:
    void setWaitingText();

    QLineEdit* edit_;
    bool paced_ = false;
    std::optional<QString> waiting_;
    bool timerDue_ = false;
    std::chrono::steady_clock::time_point lastSet_;
};

}  // namespace vantoro
