#include "app/list_box.h"

#include <unicode/utf8.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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
    // A horizontal dialog unit is a quarter of the font's average character width.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font());
    const int average = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return std::max(1, (kTabStopDialogUnits * average + 2) / 4);
}

namespace {

qreal nextTabStop(qreal x, int tab) {
    return (std::floor(x / tab) + 1) * tab;
}

// Characters whose drawn width can differ from their advance: marks, joiners and variation
// selectors, the scripts that are shaped (Hebrew to Myanmar), presentation forms, surrogates.
bool needsShaping(int32_t code) {
    return (code >= 0x0300 && code < 0x0370) || (code >= 0x0483 && code < 0x048A) ||
           (code >= 0x0590 && code < 0x10A0) || (code >= 0x1AB0 && code < 0x1B00) ||
           (code >= 0x1DC0 && code < 0x1E00) || (code >= 0x200B && code < 0x2070) ||
           (code >= 0x20D0 && code < 0x2100) || (code >= 0xD800 && code < 0xE000) ||
           (code >= 0xFB1D && code < 0xFB50) || (code >= 0xFE00 && code < 0xFE10) ||
           (code >= 0xFE20 && code < 0xFE30) || code >= 0xFE70;
}

}  // namespace

qreal ListBox::exactWidth(const QString& text) const {
    const QFontMetricsF metrics(font());
    const int tab = tabStopWidth();
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        x += metrics.horizontalAdvance(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0) return x;
        x = nextTabStop(x, tab);
        start = end + 1;
    }
}

int ListBox::entryWidth(const QString& text) const {
    return qRound(exactWidth(text));
}

int ListBox::widestEntryWidth() const {
    const int entries = count();
    if (entries == 0) return 0;
    const QFontMetricsF metrics(font());

    // Widths are added in 64ths of a pixel, the unit the font engine works in, so sums are exact.
    constexpr int32_t kUnit = 64;
    const auto units = [](qreal pixels) {
        return static_cast<int64_t>(std::llround(pixels * kUnit));
    };
    const int64_t tab = static_cast<int64_t>(tabStopWidth()) * kUnit;
    const auto nextStop = [tab](int64_t x) { return (x / tab + 1) * tab; };

    // With kerning off, a text of characters that need no shaping is exactly as wide as the sum of
    // its characters' advances, so every entry is measured through a table of advances filled as
    // characters are met. The rest are shaped in full.
    constexpr int32_t kUnknown = -1;
    constexpr int32_t kShaped = -2;
    // The table in blocks of 256 characters, made as a block is first met: a list is mostly a
    // few scripts, and a whole table for every character would be touched for nothing.
    std::vector<std::unique_ptr<int32_t[]>> advance(0x100);
    const auto advanceOf = [&](int32_t code) {
        std::unique_ptr<int32_t[]>& block = advance[static_cast<size_t>(code >> 8)];
        if (!block) {
            block = std::make_unique<int32_t[]>(0x100);
            std::fill_n(block.get(), 0x100, kUnknown);
        }
        int32_t& width = block[static_cast<size_t>(code & 0xFF)];
        if (width == kUnknown) {
            const QChar character(static_cast<char16_t>(code));
            width = character.isMark() || needsShaping(code)
                        ? kShaped
                        : static_cast<int32_t>(units(metrics.horizontalAdvance(character)));
        }
        return width;
    };

    constexpr int32_t kNarrow = 0x800;
    int32_t narrow[kNarrow];
    std::fill_n(narrow, kNarrow, kUnknown);

    std::vector<int64_t> sums(static_cast<size_t>(entries), kShaped);
    int64_t best = 0;  // the widest width known exactly
    for (int n = 0; n < entries; ++n) {
        const std::string_view text = model_->entry(n);
        int64_t x = 0;
        bool plain = true;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto size = static_cast<int64_t>(text.size());
        for (int64_t i = 0; i < size;) {
            // Negative for a malformed sequence, which is then shaped in full, as it is drawn.
            UChar32 code;
            U8_NEXT(bytes, i, size, code);
            if (code == '\t') {
                x = nextStop(x);
                continue;
            }
            int32_t width;
            if (code >= 0 && code < kNarrow) {
                // Latin, Greek, Cyrillic and the rest below U+0800, most of what paths are written
                // in: looked up without a detour.
                width = narrow[code];
                if (width == kUnknown) width = narrow[code] = advanceOf(code);
            } else {
                width = code < 0 || code > 0xFFFF ? kShaped : advanceOf(code);
            }
            if (width < 0) {
                plain = false;
                break;
            }
            x += width;
        }
        if (plain) {
            sums[static_cast<size_t>(n)] = x;
        } else {
            best = std::max(best, units(exactWidth(QString::fromUtf8(
                                      text.data(), static_cast<qsizetype>(text.size())))));
        }
    }

    // A font that forms ligatures draws a little narrower than the sum, never wider. So the sums
    // are shaped in full from the widest down, until no sum left beats the widest width known:
    // with a font that forms none, the first one settles it. That one is shaped before the others
    // are gathered, so that only the few sums that could still beat it are kept.
    const auto widestSum = std::max_element(sums.begin(), sums.end());
    if (*widestSum > best) {
        const std::string_view text = model_->entry(static_cast<int>(widestSum - sums.begin()));
        best = std::max(
            best,
            units(exactWidth(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))));
        *widestSum = kShaped;
    }
    std::vector<int> beating;
    for (int n = 0; n < entries; ++n) {
        if (sums[static_cast<size_t>(n)] > best) beating.push_back(n);
    }
    const auto narrower = [&sums](int a, int b) {
        return sums[static_cast<size_t>(a)] < sums[static_cast<size_t>(b)];
    };
    std::make_heap(beating.begin(), beating.end(), narrower);
    while (!beating.empty() && sums[static_cast<size_t>(beating.front())] > best) {
        const std::string_view text = model_->entry(beating.front());
        best = std::max(
            best,
            units(exactWidth(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))));
        std::pop_heap(beating.begin(), beating.end(), narrower);
        beating.pop_back();
    }
    return qRound(static_cast<qreal>(best) / kUnit);
}

void ListBox::drawEntry(QPainter& painter, const QRect& rect, const QString& text) const {
    const QFontMetricsF metrics(painter.font());
    const int tab = tabStopWidth();
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        const QString segment = text.mid(start, end < 0 ? -1 : end - start);
        painter.drawText(QPointF(rect.left() + kTextIndent + x, baseline), segment);
        if (end < 0) return;
        x = nextTabStop(x + metrics.horizontalAdvance(segment), tab);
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

void ListBox::useUnkernedFont() {
    // Entries are drawn without kerning, so that a plain entry's width is the sum of its
    // characters' advances and FitListExtent need not lay out every entry.
    if (!font().kerning()) return;
    QFont unkerned = font();
    unkerned.setKerning(false);
    setFont(unkerned);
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
