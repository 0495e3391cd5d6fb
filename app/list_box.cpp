#include "app/list_box.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/entry_width.h"
#include "app/list_box_model.h"
#include "platform/qt/keyboard.h"

namespace vantoro {

namespace {

// Text starts this far from the item's left edge; the extent's "+ 2" leaves room for it.
constexpr int kTextIndent = 2;

class ListBoxDelegate : public QStyledItemDelegate {
  public:
    explicit ListBoxDelegate(ListBox* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        QRect row = option.rect;
        row.setRight(std::max(row.right(), box_->viewport()->width() - 1));
        painter->save();
        if (selected) painter->fillRect(row, palette.brush(QPalette::Highlight));
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        box_->drawEntry(*painter, row, index.data().toString());
        if (option.state & QStyle::State_HasFocus) {
            QPen dotted(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            dotted.setStyle(Qt::DotLine);
            painter->setPen(dotted);
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

  private:
    ListBox* box_;
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QAbstractItemView(parent), model_(new ListBoxModel(this)) {
    useUnkernedFont();
    setModel(model_);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
}

void ListBox::fillFrom(const PackedEntries& entries) {
    forgetWidestUnlessFor(entries);
    asProgram([&] { model_->fill(entries); });
}

void ListBox::fillFrom(const std::vector<std::string>& entries) {
    fillFrom(PackedEntries(entries));
}

void ListBox::clearEntries() {
    forgetWidestUnlessFor({});
    asProgram([&] { model_->clear(); });
}

void ListBox::appendEntry(std::string entry) {
    // Dropped first: a copy kept would make the append copy every entry.
    forgetWidestUnlessFor({});
    model_->append(entry);
}

int ListBox::count() const {
    return model_->count();
}

std::string ListBox::itemText(int index) const {
    return std::string(model_->entry(index));
}

std::vector<std::string> ListBox::entries() const {
    return model_->entries();
}

int ListBox::selectedIndex() const {
    // The selection, not the current row: the view moves the current row before it selects on a
    // click, after it on a key, and makes a row current without selecting it on focus.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::selectIndex(int index) {
    model_->announceAppended();
    asProgram([&] {
        if (index < 0 || index >= count()) {
            selectionModel()->clearCurrentIndex();
            selectionModel()->clearSelection();
        } else {
            const QModelIndex item = model_->index(index);
            selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
            scrollTo(item);
        }
    });
}

void ListBox::pickAsUser(int index) {
    model_->announceAppended();
    if (index < 0 || index >= count()) return;
    const QModelIndex item = model_->index(index);
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    scrollTo(item);
}

int ListBox::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

int ListBox::shownCount() const {
    return rows();
}

QString ListBox::shownText(int row) const {
    return model_->data(model_->index(row)).toString();
}

QRect ListBox::entryRect(int row) const {
    return visualRect(model_->index(row));
}

void ListBox::asProgram(const std::function<void()>& change) {
    // What the program selects is not the user's pick, nor is a pick still waiting to be told.
    selectionPending_ = false;
    programSelects_ = true;
    change();
    programSelects_ = false;
}

void ListBox::setHorizontalExtent(int pixels) {
    if (pixels == extent_) return;
    extent_ = pixels;
    scheduleDelayedItemsLayout();
}

int ListBox::tabStopWidth() const {
    // Worked out once per font: every row drawn needs it.
    if (tabStop_ == 0) tabStop_ = EntryWidth(font()).tabStop();
    return tabStop_;
}

int ListBox::entryWidth(const QString& text) const {
    return qRound(EntryWidth(font()).exact(text));
}

int ListBox::widestEntryWidth() const {
    const PackedEntries& entries = model_->all();
    std::string fontKey = EntryWidth::fontKey(font());
    if (knownWidest_ && knownWidest_->fontKey == fontKey &&
        knownWidest_->entries.isCopyOf(entries)) {
        return knownWidest_->width;
    }
    const int width = EntryWidth(font()).widest(entries);
    knownWidest_ = KnownWidest{entries, std::move(fontKey), width};
    return width;
}

void ListBox::knowWidest(const PackedEntries& entries, const QFont& font, int width) {
    knownWidest_ = KnownWidest{entries, EntryWidth::fontKey(font), width};
}

void ListBox::forgetWidestUnlessFor(const PackedEntries& entries) {
    if (knownWidest_ && !knownWidest_->entries.isCopyOf(entries)) knownWidest_.reset();
}

const QFont& ListBox::plainFont() const {
    if (!plainFontKnown_) {
        plainFont_ = EntryWidth::plainFont(font());
        plainFontKnown_ = true;
    }
    return plainFont_;
}

void ListBox::drawEntry(QPainter& painter, const QRect& rect, const QString& text) const {
    painter.setFont(EntryWidth::isPlain(text) ? plainFont() : font());
    const QFontMetricsF metrics(painter.font());
    const int tabStop = tabStopWidth();
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        const QString segment = text.mid(start, end < 0 ? -1 : end - start);
        painter.drawText(QPointF(rect.left() + kTextIndent + x, baseline), segment);
        if (end < 0) return;
        x = EntryWidth::nextTabStop(x + metrics.horizontalAdvance(segment), tabStop);
        start = end + 1;
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    emit keyWentDown(KeyDown{watchedKeyOf(event->key()), event->isAutoRepeat()});
    // A held key repeats faster than a camera photo loads. The repeats move the selection at once,
    // but are told as one pick, after every event that waits has been handled: the repeats that
    // came while the last preview loaded then cost one more load, not one each, and the window
    // keeps answering.
    foldSelection_ = event->isAutoRepeat();
    QAbstractItemView::keyPressEvent(event);
    foldSelection_ = false;
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QAbstractItemView::focusInEvent(event);
    emit focusTaken();
}

void ListBox::reportPendingSelection() {
    if (!selectionPending_) return;
    selectionPending_ = false;
    if (selectedIndex() >= 0) emit userSelected();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    selectionReported_ = false;
    // The view would bring the clicked entry into view a double click's time later even if the
    // user scrolled away meanwhile; this box's own timer does the same, and scrolling stops it.
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    QAbstractItemView::mousePressEvent(event);
    setAutoScroll(autoScrolls);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (autoScrolls && hit.isValid()) {
        pressedEntry_ = hit;
        pressScroll_.start(QApplication::doubleClickInterval() + 100, this);
    }
    // A click on the entry that is already selected selects it again, as far as the user can tell.
    if (!selectionReported_ && hit.isValid() && selectedIndex() == hit.row()) emit userSelected();
}

void ListBox::timerEvent(QTimerEvent* event) {
    if (event->timerId() != pressScroll_.timerId()) {
        QAbstractItemView::timerEvent(event);
        return;
    }
    pressScroll_.stop();
    if (pressedEntry_.isValid() && pressedEntry_ == currentIndex()) scrollTo(pressedEntry_);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // A single-selection box keeps its entry until another one is picked: a click on the empty
    // space below the entries, Ctrl+click or Ctrl+Space on the selected entry leave it selected.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command =
        QAbstractItemView::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate) return command;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

QFont ListBox::drawingFont(QFont font) {
    font.setKerning(false);
    return font;
}

void ListBox::useUnkernedFont() {
    if (font().kerning()) setFont(drawingFont(font()));
}

void ListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        tabStop_ = 0;
        plainFontKnown_ = false;
        useUnkernedFont();
    }
    QAbstractItemView::changeEvent(event);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    // A screen reader follows the focus from entry to entry.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
    }
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event type) {
            if (rows.isEmpty() || rows.indexes().isEmpty()) return;
            QAccessibleEvent event(this, type);
            event.setChild(rows.indexes().first().row());
            QAccessible::updateAccessibility(&event);
        };
        tell(deselected, QAccessible::SelectionRemove);
        tell(selected, QAccessible::SelectionAdd);
    }
    // Reported once the entry is selected, whichever way the user picked it.
    if (programSelects_ || selected.isEmpty()) return;
    selectionReported_ = true;
    if (foldSelection_) {
        if (!selectionPending_) {
            selectionPending_ = true;
            QMetaObject::invokeMethod(this, &ListBox::reportPendingSelection, Qt::QueuedConnection);
        }
        return;
    }
    selectionPending_ = false;
    emit userSelected();
}

int ListBox::rows() const {
    return model_->rowCount();
}

int ListBox::rowWidth() const {
    return std::max(extent_, viewport()->width());
}

int ListBox::rowAt(const QPoint& point) const {
    const int x = point.x() + horizontalOffset();
    const int y = point.y() + verticalOffset();
    if (x < 0 || y < 0 || y >= rows() * kItemHeight) return -1;
    return y / kItemHeight;
}

int ListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ListBox::verticalOffset() const {
    // The vertical scroll bar counts rows: its value is the top row.
    return verticalScrollBar()->value() * kItemHeight;
}

bool ListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

QRect ListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_ || index.row() >= rows()) return {};
    return {-horizontalOffset(), index.row() * kItemHeight - verticalOffset(), rowWidth(),
            kItemHeight};
}

QModelIndex ListBox::indexAt(const QPoint& point) const {
    const int row = rowAt(point);
    if (row < 0 || point.x() >= rowWidth() - horizontalOffset()) return {};
    return model_->index(row);
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A fill or an extent waiting to be laid out first sets the scroll ranges the entry needs.
    executeDelayedItemsLayout();
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible) {
        if (area.contains(rect)) {
            viewport()->update(rect);
            return;
        }
        if (rect.top() < area.top()) {
            hint = PositionAtTop;
        } else if (rect.bottom() > area.bottom()) {
            hint = PositionAtBottom;
        } else {
            return;
        }
    }
    // The rows that fit above and with the entry, at least the entry itself.
    const int shown = std::min(index.row() + 1, std::max(1, area.height() / kItemHeight));
    int top = index.row();
    if (hint == PositionAtBottom) top = index.row() - shown + 1;
    if (hint == PositionAtCenter) top = index.row() - shown / 2;
    verticalScrollBar()->setValue(top);
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model_->index(0);
    const int row = current.row();
    // A page moves to the last row that fits with the current one in the viewport; a viewport
    // no taller than a row moves by one row.
    const int height = viewport()->height();
    const int page = height > kItemHeight ? height / kItemHeight - 1 : 1;
    int target = row;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            target = row - 1;
            break;
        case MoveDown:
        case MoveNext:
            target = row + 1;
            break;
        case MovePageUp:
            target = row - page;
            break;
        case MovePageDown:
            target = row + page;
            break;
        case MoveHome:
            target = 0;
            break;
        case MoveEnd:
            target = rows() - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    return model_->index(std::clamp(target, 0, rows() - 1));
}

void ListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int first = rowAt(rect.topLeft());
    const int last = rowAt(rect.bottomRight());
    QItemSelection selection;
    if (first >= 0 && last >= 0) {
        selection.select(model_->index(std::min(first, last)),
                         model_->index(std::max(first, last)));
    }
    selectionModel()->select(selection, command);
}

QRegion ListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent().isValid()) continue;
        const QRect rect(visualRect(range.topLeft()).topLeft(),
                         visualRect(range.bottomRight()).bottomRight());
        if (viewport()->rect().intersects(rect)) region += rect;
    }
    return region;
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void ListBox::updateGeometries() {
    if (geometry().isEmpty() || rows() <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        horizontalScrollBar()->setSingleStep(extent_);
        horizontalScrollBar()->setPageStep(viewport()->width());
        updateHorizontalRange();
        updateVerticalRange();
    }
    QAbstractItemView::updateGeometries();
    // Show or hide the scroll bars now, so that the viewport has its size before anything paints.
    QEvent layout(QEvent::LayoutRequest);
    QAbstractItemView::event(&layout);
}

void ListBox::updateVerticalRange() {
    // The bar scrolls by rows, a page being the rows that fit whole in the viewport.
    const int height = viewport()->height();
    const int page = rows() * kItemHeight <= height ? rows() + 1 : height / kItemHeight;
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, rows() - page);
}

void ListBox::updateHorizontalRange() {
    // Whether the content is wider than the room left beside a vertical bar decides the
    // horizontal one: deciding each bar from the other's current state could make them take
    // turns showing for ever.
    const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
    const bool verticalWanted = rows() * kItemHeight > room.height();
    const int width = room.width() - (verticalWanted ? verticalScrollBar()->width() : 0);
    if (extent_ > width) {
        horizontalScrollBar()->setRange(0, extent_ - viewport()->width());
    } else {
        horizontalScrollBar()->setRange(0, 0);
    }
}

void ListBox::scrollContentsBy(int dx, int dy) {
    pressScroll_.stop();  // the user scrolled: the clicked entry stays where they put it
    viewport()->scroll(dx, dy * kItemHeight);
}

void ListBox::paintEvent(QPaintEvent* event) {
    // The rows the repainted area meets.
    const QRect area = event->rect().intersected(viewport()->rect());
    const int first = (area.top() + verticalOffset()) / kItemHeight;
    const int last = std::min(rows() - 1, (area.bottom() + verticalOffset()) / kItemHeight);

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool hasFocusNow = hasFocus() || viewport()->hasFocus();
    const bool focus = hasFocusNow && current.isValid();
    QPainter painter(viewport());
    if (hasFocusNow && !current.isValid()) {
        // No entry has the focus mark (an empty box, or one whose entries the program replaced):
        // the box shows that it has the focus by the mark at the first entry's place all the same.
        QPen dotted(option.palette.color(QPalette::Text));
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(QRect(-horizontalOffset(), -verticalOffset(), rowWidth(), kItemHeight)
                             .adjusted(0, 0, -1, -1));
    }
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, option, index);
    }
}

}  // namespace vantoro
