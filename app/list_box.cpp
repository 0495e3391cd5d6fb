#include "app/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/entry_width.h"
#include "app/list_box_model.h"

namespace vantoro {

namespace {

// Text starts this far from the item's left edge; the extent's "+ 2" leaves room for it.
constexpr int kTextIndent = 2;

class ListBoxDelegate : public QStyledItemDelegate {
  public:
    explicit ListBoxDelegate(ListBox* box) : QStyledItemDelegate(box), box_(box) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {box_->horizontalExtent(), ListBox::kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        QRect row = option.rect;
        row.setRight(std::max(row.right(), box_->viewport()->width() - 1));
        painter->save();
        if (selected) painter->fillRect(row, palette.brush(QPalette::Highlight));
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(box_->font());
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

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new ListBoxModel(this)) {
    useUnkernedFont();
    setModel(model_);
    setItemDelegate(new ListBoxDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
}

void ListBox::fillFrom(const PackedEntries& entries) {
    asProgram([&] { model_->fill(entries); });
}

void ListBox::fillFrom(const std::vector<std::string>& entries) {
    fillFrom(PackedEntries(entries));
}

void ListBox::clearEntries() {
    asProgram([&] { model_->clear(); });
}

void ListBox::appendEntry(std::string entry) {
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
    // The delegate reports the extent as every item's width, so the content is exactly that wide.
    scheduleDelayedItemsLayout();
}

int ListBox::tabStopWidth() const {
    return EntryWidth(font()).tabStop();
}

int ListBox::entryWidth(const QString& text) const {
    return qRound(EntryWidth(font()).exact(text));
}

int ListBox::widestEntryWidth() const {
    return EntryWidth(font()).widest(model_->all());
}

void ListBox::drawEntry(QPainter& painter, const QRect& rect, const QString& text) const {
    const QFontMetricsF metrics(painter.font());
    const EntryWidth widths(painter.font());
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        const QString segment = text.mid(start, end < 0 ? -1 : end - start);
        painter.drawText(QPointF(rect.left() + kTextIndent + x, baseline), segment);
        if (end < 0) return;
        x = widths.nextTabStop(x + metrics.horizontalAdvance(segment));
        start = end + 1;
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    emit keyWentDown();
    // A held key repeats faster than a camera photo loads. The repeats move the selection at once,
    // but are told as one pick, after every event that waits has been handled: the repeats that
    // came while the last preview loaded then cost one more load, not one each, and the window
    // keeps answering.
    foldSelection_ = event->isAutoRepeat();
    QListView::keyPressEvent(event);
    foldSelection_ = false;
}

void ListBox::reportPendingSelection() {
    if (!selectionPending_) return;
    selectionPending_ = false;
    if (selectedIndex() >= 0) emit userSelected();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    selectionReported_ = false;
    QListView::mousePressEvent(event);
    // A click on the entry that is already selected selects it again, as far as the user can tell.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!selectionReported_ && hit.isValid() && selectedIndex() == hit.row()) emit userSelected();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // A single-selection box keeps its entry until another one is picked: a click on the empty
    // space below the entries, Ctrl+click or Ctrl+Space on the selected entry leave it selected.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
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
        useUnkernedFont();
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

void ListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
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

}  // namespace vantoro
