#pragma once
// Both list files of the working folder, read on a thread while the application starts and the
// window's controls are built (two very large lists on a thread each). Once the list boxes' font is
// known, the widest entry of each list its box will show is measured there too and handed over
// with the list (widestOf), so that fitting a box to a list just read costs the window nothing.
// Nothing the window does before it takes the lists writes a list file, so they read the same.
//
// What the threads make (the lists, their widths) is theirs alone until takeInto waits for them:
// each thread's result comes back through its std::future, whose get() makes everything the
// thread wrote visible to the window's thread, and the threads keep nothing of it.

#include <QFont>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "state/list_side.h"
#include "state/photo_list.h"

namespace vantoro {

class ListsReadAhead {
  public:
    // Starts reading the unviewed and the viewed list file of the current folder; settingsFile
    // says which of them their boxes will show.
    explicit ListsReadAhead(const std::string& settingsFile);
    ListsReadAhead(ListsReadAhead&&) = default;
    // Waits for the threads to end: a measurement not asked for yet is not made.
    ~ListsReadAhead();

    // Has the lists just read measured in font, the list boxes' font. At most once, before
    // takeInto.
    void measureIn(const QFont& font);

    // Waits for the reads, then gives the lists as loading them one after the other would: the
    // unviewed list first, then the viewed one; a list whose file could not be read throws that
    // read's error, and the lists after it are left as they were.
    void takeInto(PhotoList& unviewed, PhotoList& viewed);

    // The widest entry of a list takeInto gave, and the font it was measured in (measureIn's);
    // none when it was not measured: no font given, a list that was empty, failed, or that its
    // box will not show.
    struct Widest {
        QFont font;
        int pixels = 0;
    };
    std::optional<Widest> widestOf(ListSide side) const;

    struct Read {
        PhotoList list;
        std::exception_ptr error;
        std::optional<int> widest;  // in the font measureIn gave
    };

  private:
    // Lets the threads go on past the reads, with a font to measure in or without.
    void answerFont(std::optional<QFont> font);

    std::promise<std::optional<QFont>> font_;
    bool fontAnswered_ = false;
    std::optional<QFont> measuredIn_;
    std::optional<int> widest_[2];  // the unviewed list's, the viewed list's, once taken
    // The unviewed list's read, then the viewed list's: on one thread, or on one each.
    std::vector<std::future<std::vector<Read>>> reading_;
};

}  // namespace vantoro
