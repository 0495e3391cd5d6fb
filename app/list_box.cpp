#include "app/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>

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

// Decodes one UTF-8 sequence at text[i]; -1 for a malformed one.
int32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) return byte;
    int more = 0;
    int32_t code = 0;
    if ((byte & 0xE0) == 0xC0) {
        more = 1;
        code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        more = 2;
        code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        more = 3;
        code = byte & 0x07;
    } else {
        return -1;
    }
    for (; more > 0; --more) {
        if (i >= text.size()) return -1;
        const auto next = static_cast<unsigned char>(text[i++]);
        if ((next & 0xC0) != 0x80) return -1;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new ListBoxModel(this)) {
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

void ListBox::fillFrom(const std::vector<std::string>& entries) {
    programSelects_ = true;
    model_->fill(entries);
    programSelects_ = false;
}

void ListBox::clearEntries() {
    programSelects_ = true;
    model_->clear();
    programSelects_ = false;
}

void ListBox::appendEntry(std::string entry) { model_->append(std::move(entry)); }

int ListBox::count() const { return model_->count(); }

const std::string& ListBox::itemText(int index) const { return model_->entry(index); }

const std::vector<std::string>& ListBox::entries() const { return model_->entries(); }

int ListBox::selectedIndex() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
    return current.row();
}

void ListBox::selectIndex(int index) {
    programSelects_ = true;
    if (index < 0 || index >= count()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        const QModelIndex item = model_->index(index);
        selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        scrollTo(item);
    }
    programSelects_ = false;
}

void ListBox::setHorizontalExtent(int pixels) {
    if (pixels == extent_) return;
    extent_ = pixels;
    // The delegate reports the extent as every item's width, so the content is exactly that wide.
    scheduleDelayedItemsLayout();
}

int ListBox::tabStopWidth() const {
    // A horizontal dialog unit is a quarter of the font's average character width.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font());
    const int average = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return std::max(1, (kTabStopDialogUnits * average + 2) / 4);
}

int ListBox::entryWidth(const QString& text) const {
    const QFontMetrics metrics(font());
    const int tab = tabStopWidth();
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        x += metrics.horizontalAdvance(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0) return x;
        x = (x / tab + 1) * tab;
        start = end + 1;
    }
}

int ListBox::widestEntryWidth() const {
    const std::vector<std::string>& all = entries();
    if (all.empty()) return 0;
    const QFontMetrics metrics(font());
    const int tab = tabStopWidth();

    // Pass 1: the sum of character advances of each entry, from a table filled as characters are
    // met. Entries the table cannot judge (marks, characters outside the basic plane, malformed
    // bytes) are measured in full at once.
    std::vector<int16_t> advance(0x10000, -1);
    std::vector<int> estimate(all.size());
    int widestEstimate = 0;
    int widestExact = 0;
    for (size_t n = 0; n < all.size(); ++n) {
        const std::string& text = all[n];
        int x = 0;
        bool simple = true;
        for (size_t i = 0; i < text.size() && simple;) {
            const int32_t code = nextCodePoint(text, i);
            if (code < 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                simple = false;
            } else if (code == '\t') {
                x = (x / tab + 1) * tab;
            } else {
                int16_t& width = advance[static_cast<size_t>(code)];
                if (width < 0) {
                    const QChar character(static_cast<char16_t>(code));
                    width = character.isMark() ? int16_t{-2}
                                               : static_cast<int16_t>(
                                                     metrics.horizontalAdvance(character));
                }
                if (width == -2) simple = false;
                else x += width;
            }
        }
        if (!simple) {
            widestExact = std::max(widestExact, entryWidth(QString::fromUtf8(text)));
            estimate[n] = -1;
            continue;
        }
        estimate[n] = x;
        widestEstimate = std::max(widestEstimate, x);
    }

    // Pass 2: kerning and shaping move a text's width a little from its advance sum, so every entry
    // that comes close to the widest estimate is shaped in full.
    const int slack = widestEstimate / 16 + 4;
    for (size_t n = 0; n < all.size(); ++n) {
        if (estimate[n] >= 0 && estimate[n] >= widestEstimate - slack) {
            widestExact = std::max(widestExact, entryWidth(QString::fromUtf8(all[n])));
        }
    }
    return widestExact;
}

void ListBox::drawEntry(QPainter& painter, const QRect& rect, const QString& text) const {
    const QFontMetrics metrics(painter.font());
    const int tab = tabStopWidth();
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        const QString segment = text.mid(start, end < 0 ? -1 : end - start);
        painter.drawText(rect.left() + kTextIndent + x, baseline, segment);
        if (end < 0) return;
        x += metrics.horizontalAdvance(segment);
        x = (x / tab + 1) * tab;
        start = end + 1;
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    emit keyWentDown();
    QListView::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::mousePressEvent(event);
    // A click on the entry that is already selected selects it again, as far as the user can tell.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && hit == before && currentIndex() == before) emit userSelected();
}

void ListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) scheduleDelayedItemsLayout();
    QListView::changeEvent(event);
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!programSelects_ && current.isValid()) emit userSelected();
}

}  // namespace vantoro
