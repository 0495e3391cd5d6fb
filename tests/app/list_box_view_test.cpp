// The list box against a plain list view set up as the box was before it laid its rows out by
// arithmetic (uniform items 13 pixels high and as wide as the extent, rows scrolled one at a time,
// the extent pixel by pixel): keys, clicks, the wheel and scrolling land on the same rows, the
// scroll bars are the same, and the box looks the same, pixel for pixel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "app/list_box.h"

namespace vantoro::testing {
namespace {

// Draws with the box's own delegate; every item is the box's extent wide and a row high.
class ReferenceDelegate : public QStyledItemDelegate {
  public:
    // The delegate only borrows the box, and reads its extent and its delegate at each call, so a
    // later change of the extent takes effect at the next layout.
    explicit ReferenceDelegate(ListBox& box) : box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {box_.horizontalExtent(), ListBox::kItemHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option comes from the reference view, the drawing from the box's delegate. A pixel
        // that differs therefore comes from how the views place, scroll and frame their rows, not
        // from two ways of drawing an entry.
        box_.itemDelegate()->paint(painter, option, index);
    }

  private:
    ListBox& box_;
};

// A stock list view that serves as the yardstick. Its model and delegate are its own members, as
// neither setModel nor setItemDelegate takes ownership.
class ReferenceView : public QListView {
  public:
    explicit ReferenceView(ListBox& box, QWidget* parent) : QListView(parent), delegate_(box) {
        setFont(box.font());
        setModel(&model_);
        setItemDelegate(&delegate_);
        // With uniform sizes the view asks the delegate for one size and uses it for all rows,
        // which holds because sizeHint ignores the index.
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Scrolled by item, the vertical bar counts rows: a value of 5 puts row 5 at the top. The
        // tests rely on this when they pass row numbers as scroll values.
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setTextElideMode(Qt::ElideNone);
        setWordWrap(false);
        setFocusPolicy(Qt::StrongFocus);
    }

    void fill(const QStringList& entries) { model_.setStringList(entries); }
    void select(int row) {
        // Sets the current row and the selection in one step. In an empty model index(0) is
        // invalid, so nothing gets selected; the shape without rows takes this path.
        selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
        scrollTo(model_.index(row));
    }
    int selectedRow() const {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        // A click below the last row has no valid index and leaves the selection as it was.
        if (!index.isValid()) return QItemSelectionModel::NoUpdate;
        if (QListView::selectionCommand(index, event) == QItemSelectionModel::NoUpdate) {
            return QItemSelectionModel::NoUpdate;
        }
        // Whatever else the base class answers, a deselect included, becomes a plain selection of
        // the row, so clicking the selected entry with Ctrl held does not clear it.
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }

  private:
    QStringListModel model_;
    ReferenceDelegate delegate_;
};

struct Shape {
    int rows;
    int height;  // the box's, frame and scroll bars included
    int extent;
};

// The box and the reference side by side in one window, the same size and filled alike.
class Pair {
  public:
    // The window owns both views as their parent. The members must stay declared in the order
    // window, box, reference, because each initialiser uses the ones before it.
    explicit Pair(const Shape& shape)
        : box_(new ListBox(&window_)), reference_(new ReferenceView(*box_, &window_)) {
        window_.resize(500, shape.height + 20);
        box_->setGeometry(5, 5, 230, shape.height);
        reference_->setGeometry(250, 5, 230, shape.height);
        std::vector<std::string> entries;
        QStringList texts;
        for (int i = 0; i < shape.rows; ++i) {
            // Row 7 reads "/photos/7", a tab, then "IMG_7.jpg". The reference gets the very same
            // text, tab included.
            entries.push_back("/photos/" + std::to_string(i) + "\tIMG_" + std::to_string(i) +
                              ".jpg");
            texts.push_back(QString::fromStdString(entries.back()));
        }
        window_.show();
        // An ASSERT cannot stand in a constructor, as it returns from the function, so a window
        // that fails to show is reported and the set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        box_->fillFrom(entries);
        box_->setHorizontalExtent(shape.extent);
        reference_->fill(texts);
        // The layout comes last because the row width is the box's extent, which is set only two
        // lines earlier; laid out before that, the reference would keep the old width.
        reference_->doItemsLayout();
    }

    ListBox& box() { return *box_; }
    ReferenceView& reference() { return *reference_; }

    void select(int row, int scroll) {
        box_->selectIndex(row);
        reference_->select(row);
        // Selecting may itself scroll, so the bar is set afterwards. A scroll bar clamps its value
        // to its range, so callers may pass the row count to mean the very bottom.
        for (QAbstractItemView* view : views()) view->verticalScrollBar()->setValue(scroll);
    }

    // The box comes first and the reference second; the picture test compares its two images in
    // this order.
    std::vector<QAbstractItemView*> views() { return {box_, reference_}; }

    // Where a view stands: selected and current rows, scroll values and ranges, viewport size.
    std::string state(QAbstractItemView& view) const {
        // Writes a bar as text: value 5 in a range of 0 to 975 with steps of 1 and 25 gives "5 in
        // 0..975 step 1/25", with " shown" added while the bar is visible.
        const auto bar = [](const QScrollBar* bar) {
            return std::to_string(bar->value()) + " in " + std::to_string(bar->minimum()) + ".." +
                   std::to_string(bar->maximum()) + " step " + std::to_string(bar->singleStep()) +
                   "/" + std::to_string(bar->pageStep()) + (bar->isVisible() ? " shown" : "");
        };
        const QModelIndexList selected = view.selectionModel()->selectedIndexes();
        // Nothing selected reads as "-", and no current row as -1. Selection and current row are
        // listed apart because a view can have one without the other.
        return "selected " + (selected.isEmpty() ? "-" : std::to_string(selected.first().row())) +
               ", current " + std::to_string(view.currentIndex().row()) + ", vertical " +
               bar(view.verticalScrollBar()) + ", horizontal " + bar(view.horizontalScrollBar()) +
               ", viewport " + std::to_string(view.viewport()->width()) + "x" +
               std::to_string(view.viewport()->height());
    }

    void expectSame(const std::string& what) {
        // Qt views put off part of their layout work to the event loop, so pending events run
        // before the two states are read.
        QApplication::processEvents();
        EXPECT_EQ(state(*box_), state(*reference_)) << what;
    }

  private:
    QWidget window_;
    ListBox* box_;
    ReferenceView* reference_;
};

// The shapes sit around the points where a bar appears. 25 rows take 325 of the 330 pixels and 26
// take 338, so only the second needs a vertical bar. An extent of 229 is just under the box's
// width of 230, so the frame and the vertical bar decide whether it fits. The lowest boxes hold
// hardly a row or two.
const std::vector<Shape> kShapes = {
    {0, 330, 2},    {3, 330, 2},    {3, 330, 500},    {25, 330, 2},     {26, 330, 2},
    {26, 330, 500}, {1000, 330, 2}, {1000, 330, 500}, {1000, 330, 229}, {40, 100, 2},
    {40, 100, 500}, {40, 40, 2},    {40, 30, 500},    {1000, 26, 2},
};

std::string describe(const Shape& shape) {
    return std::to_string(shape.rows) + " rows, " + std::to_string(shape.height) + " px high, " +
           std::to_string(shape.extent) + " px wide";
}

TEST(ListBoxView, KeysMoveToTheRowsAndScrollAsAListViewDid) {
    const std::vector<std::pair<Qt::Key, const char*>> keys = {
        {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
        {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},
        {Qt::Key_Left, "Left"},     {Qt::Key_Right, "Right"},
    };
    for (const Shape& shape : kShapes) {
        Pair pair(shape);
        pair.expectSame(describe(shape));
        // An empty list gets last = 0, so start 0 still runs and the keys are tried with nothing
        // to select; last - 1 is then -1 and is skipped.
        const int last = std::max(0, shape.rows - 1);
        // Rows 24 and 25 are the last whole row and the first cut-off one when a box 330 pixels
        // high stands at the top.
        for (int start : {0, 1, 12, 24, 25, shape.rows / 2, last - 1, last}) {
            if (start < 0 || start > last) continue;
            for (int scroll : {0, 3, start, shape.rows / 3, shape.rows}) {
                for (const auto& [key, name] : keys) {
                    pair.select(start, scroll);
                    const std::string where = describe(shape) + ", from row " +
                                              std::to_string(start) + " scrolled to " +
                                              std::to_string(scroll) + ", " + name;
                    // Compared before the key as well, so a difference already there after the
                    // set-up is not put down to the key alone.
                    pair.expectSame(where);
                    for (QAbstractItemView* view : pair.views()) QTest::keyClick(view, key);
                    pair.expectSame(where);
                }
            }
        }
        // Typing selects the next entry that begins with the typed text.
        for (QAbstractItemView* view : pair.views()) QTest::keyClicks(view, "/photos/3");
        pair.expectSame(describe(shape) + ", typed");
        if (shape.rows > 3) {
            // "/photos/" is eight characters long, so index 8 is the first digit of the number.
            // Row 3, 30 or 300 would all pass here; that both views chose the same row is checked
            // just above.
            EXPECT_EQ(pair.box().itemText(pair.box().selectedIndex())[8], '3');
        }
    }
}

TEST(ListBoxView, ClicksWheelAndRectsAreThoseOfAListView) {
    for (const Shape& shape : kShapes) {
        Pair pair(shape);
        for (int scroll : {0, 7, shape.rows}) {
            for (int sideways : {0, 40, 1000}) {
                for (QAbstractItemView* view : pair.views()) {
                    view->verticalScrollBar()->setValue(scroll);
                    view->horizontalScrollBar()->setValue(sideways);
                }
                const std::string where = describe(shape) + ", scrolled to row " +
                                          std::to_string(scroll) + " and " +
                                          std::to_string(sideways) + " px";
                pair.expectSame(where);
                const QSize viewport = pair.box().viewport()->size();
                // Some of these rows do not exist, such as -1 and 0 in an empty list or scroll + 1
                // past the end. Their index is invalid, and both views must answer with the same
                // rectangle for it too.
                for (int row : {0, 1, scroll, scroll + 1, shape.rows - 1}) {
                    EXPECT_EQ(pair.box().visualRect(pair.box().model()->index(row, 0)),
                              pair.reference().visualRect(pair.reference().model()->index(row, 0)))
                        << where << ", row " << row;
                }
                for (int x : {0, 1, 120, viewport.width() - 1}) {
                    // With rows of 13 pixels, 12 is the last pixel of the top row and 13 the first
                    // of the next. The viewport's height itself lies one pixel below the visible
                    // area.
                    for (int y : {0, 12, 13, 40, viewport.height() - 1, viewport.height()}) {
                        const QPoint point(x, y);
                        EXPECT_EQ(pair.box().indexAt(point).row(),
                                  pair.reference().indexAt(point).row())
                            << where << ", at " << x << "," << y;
                        // Selection and scrolling are not reset between points, so each click
                        // starts from where the one before left both views.
                        for (QAbstractItemView* view : pair.views()) {
                            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
                        }
                        pair.expectSame(where + ", click at " + std::to_string(x) + "," +
                                        std::to_string(y));
                    }
                }
            }
        }
        // Wheel turns, down and up, with and without a vertical bar to take them.
        for (int delta : {-120, -360, 120, 240}) {
            for (QAbstractItemView* view : pair.views()) {
                QWheelEvent wheel(QPointF(50, 20), view->viewport()->mapToGlobal(QPointF(50, 20)),
                                  QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &wheel);
            }
            pair.expectSame(describe(shape) + ", wheel " + std::to_string(delta));
        }
    }
}

// A click on the entry cut off at the bottom brings it into view a double click's time later,
// unless the user scrolled in between.
TEST(ListBoxView, AClickedEntryComesIntoViewUnlessTheUserScrolledAway) {
    for (bool scrollAway : {false, true}) {
        Pair pair({1000, 330, 2});
        QApplication::processEvents();
        // From the top, 25 whole rows end at pixel 325, so the viewport's last pixel line belongs
        // to row 25, of which only a strip shows.
        const QPoint cutOff(20, pair.box().viewport()->height() - 1);
        for (QAbstractItemView* view : pair.views()) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cutOff);
            if (scrollAway) view->verticalScrollBar()->setValue(100);
        }
        // The wait outlasts the double click interval by 300 ms, so that the delayed scroll has
        // happened in both views before they are compared.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        pair.expectSame(scrollAway ? "scrolled away" : "left alone");
        // Bringing row 25 fully into view takes one step, to rows 1 to 25, hence 1. After the
        // user's scroll the value must still be 100.
        EXPECT_EQ(pair.box().verticalScrollBar()->value(), scrollAway ? 100 : 1);
    }
}

TEST(ListBoxView, LooksAsAListViewDrewIt) {
    for (const Shape& shape : {Shape{1000, 330, 500}, Shape{3, 330, 2}, Shape{40, 100, 229}}) {
        Pair pair(shape);
        for (auto [row, scroll, sideways] : {std::tuple{0, 0, 0}, {17, 5, 30}, {39, 39, 400}}) {
            // The list of three rows takes part only with row 0; rows 17 and 39 do not exist
            // there.
            if (row >= shape.rows) continue;
            pair.select(row, scroll);
            for (QAbstractItemView* view : pair.views())
                view->horizontalScrollBar()->setValue(sideways);
            std::vector<QImage> looks;
            for (QAbstractItemView* view : pair.views()) {
                // Only one widget has the focus at a time and it can change how a view is drawn,
                // so each view is focused right before its own picture is taken.
                view->setFocus();
                QApplication::processEvents();
                looks.push_back(view->grab().toImage());
            }
            EXPECT_TRUE(looks[0] == looks[1])
                << describe(shape) << ", row " << row << " selected, scrolled to " << scroll;
        }
    }
}

}  // namespace
}  // namespace vantoro::testing
