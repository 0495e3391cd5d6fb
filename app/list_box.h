#pragma once
// The main window's list box: a view over its own copy of the entries (ListBoxModel), items 13
// pixels high, tab characters expanded to tab stops every 30 dialog units, and a horizontal scroll
// extent set from outside (FitListExtent) rather than from laying out every row. Every row is the
// same height and the content is the extent wide, so where a row lies, the scroll ranges and the
// rows to paint are arithmetic on the row count and the scroll values: a box of a million entries
// lays out as fast as an empty one.

#include <QAbstractItemView>
#include <QBasicTimer>
#include <QFont>
#include <QPersistentModelIndex>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/key_state.h"
#include "state/packed_entries.h"

namespace vantoro {

class ListBoxModel;

class ListBox : public QAbstractItemView {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = 13;

    explicit ListBox(QWidget* parent = nullptr);

    // Replaces the entries by a copy of entries; nothing is selected afterwards.
    void fillFrom(const PackedEntries& entries);
    void fillFrom(const std::vector<std::string>& entries);
    void clearEntries();
    void appendEntry(std::string entry);

    int count() const;
    // The box's own text at index; throws EStringListError outside 0..count-1.
    std::string itemText(int index) const;
    // A copy of every entry, in order.
    std::vector<std::string> entries() const;

    // The selected entry's index, or -1.
    int selectedIndex() const;
    // Selects the entry (-1: none) as the program does: no selection signal is raised.
    void selectIndex(int index);
    // Selects the entry as the user's pick (a screen reader's, say): userSelected follows.
    void pickAsUser(int index);
    // The entry that has the box's focus mark (the selected one, or the first after the focus came
    // into the box), or -1.
    int currentRow() const;

    // The entries the box shows: appended ones join them a moment later (ListBoxModel).
    int shownCount() const;
    // An entry as the box shows it (platform/qt/display_name.h), 0 <= row < shownCount().
    QString shownText(int row) const;
    // Where the entry lies in the viewport (outside it when scrolled out of view).
    QRect entryRect(int row) const;

    // The scrollable width of the box's content, in pixels.
    int horizontalExtent() const { return extent_; }
    void setHorizontalExtent(int pixels);

    // The font a box draws in when its parent's font is font: the same without kerning, so that a
    // plain entry's width is the sum of its characters' advances and FitListExtent need not lay
    // out every entry.
    static QFont drawingFont(QFont font);

    // Tab stops of the box's font, in pixels.
    int tabStopWidth() const;
    // The width an entry takes when drawn in the box (tabs expanded), in whole pixels.
    int entryWidth(const QString& text) const;
    // The widest entry's width, in whole pixels; 0 for an empty box. The box keeps the width it
    // measured (or was told, knowWidest) with the entries and the font it holds for, so that
    // fitting the box again to the same entries (the same list shown again, the way back from the
    // full view) costs nothing.
    int widestEntryWidth() const;
    // Tells the box the widest of entries in font, measured elsewhere (on the thread that read the
    // list at start-up, ListsReadAhead), for when it is filled with a copy of entries.
    void knowWidest(const PackedEntries& entries, const QFont& font, int width);

    // Draws text at left with the box's tab stops, in the box's font, unshaped where the text is
    // plain (EntryWidth::isPlain).
    void drawEntry(QPainter& painter, const QRect& rect, const QString& text) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

  signals:
    // The user selected an entry: mouse click, arrow keys, typing; once, after it is selected. The
    // picks of a held key's repeats are told once, after the events waiting behind them.
    void userSelected();
    // A key went down while the box had the focus: which one, and whether it repeats a held key.
    // Raised before the box handles the key, so the entry selected is still the one it went down
    // on.
    void keyWentDown(vantoro::KeyDown press);
    // The box took the keyboard focus (from another control or window, or as its window became
    // active again).
    void focusTaken();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

  private:
    // Runs a change the program makes to the entries or the selection: it raises no signal.
    void asProgram(const std::function<void()>& change);
    // Tells the folded picks of a held key, if one waits.
    void reportPendingSelection();
    void useUnkernedFont();
    // The rows the view knows of (announced ones).
    int rows() const;
    // A row is as wide as the content or the viewport, whichever is wider.
    int rowWidth() const;
    // The row at a point of the viewport, or -1.
    int rowAt(const QPoint& point) const;
    void updateVerticalRange();
    void updateHorizontalRange();

    ListBoxModel* model_;
    int extent_ = 0;
    // The box's font drawing plain entries, made when first needed after a font change.
    const QFont& plainFont() const;

    // The widest entry's width, with a copy of the entries it was measured for (sharing their
    // blocks, PackedEntries::isCopyOf) and the font it was measured in (EntryWidth::fontKey).
    // Touched on the window's thread only.
    struct KnownWidest {
        PackedEntries entries;
        std::string fontKey;
        int width = 0;
    };
    // Drops the known width unless it holds for entries.
    void forgetWidestUnlessFor(const PackedEntries& entries);
    mutable std::optional<KnownWidest> knownWidest_;

    mutable int tabStop_ = 0;  // the font's tab stop in pixels; 0 until it is first needed
    mutable QFont plainFont_;
    mutable bool plainFontKnown_ = false;
    QBasicTimer pressScroll_;  // brings a clicked entry into view unless the user scrolls
    QPersistentModelIndex pressedEntry_;  // the entry that timer brings into view
    bool programSelects_ = false;
    bool selectionReported_ = false;  // a mouse press changed the selection and said so
    bool foldSelection_ = false;      // the key being handled is a repeat
    bool selectionPending_ = false;   // a repeat's pick is to be told once the queue is handled
};

}  // namespace vantoro
