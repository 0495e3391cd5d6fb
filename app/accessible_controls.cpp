#include "app/accessible_controls.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QPointer>
#include <QScrollBar>
#include <QtGlobal>
#include <unordered_map>
#include <variant>

#include "app/form1_controls.h"
#include "app/list_box.h"

namespace vantoro {

namespace {

// One entry of a list box. It stands for a row, not for a text: it reads the row's text when asked,
// so it stays right while the box is refilled, and is no longer valid once the box has fewer rows.
class ListEntryAccessible : public QAccessibleInterface {
  public:
    ListEntryAccessible(ListBox* box, int row) : box_(box), row_(row) {}

    bool isValid() const override { return box_ != nullptr && row_ < box_->shownCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return box_ != nullptr ? box_->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(box_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return box_->shownText(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect row = box_->entryRect(row_);
        return QRect(box_->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = box_->selectedIndex() == row_;
        state.focused = box_->hasFocus() && box_->currentRow() == row_;
        state.disabled = !box_->isEnabled();
        // An entry scrolled out of the box is there but not to be seen.
        const QRect row = box_->entryRect(row_);
        state.offscreen = !box_->isVisible() || !box_->viewport()->rect().intersects(row);
        state.invisible = !box_->isVisible();
        return state;
    }

    int row() const { return row_; }
    const ListBox* box() const { return box_.data(); }

  private:
    QPointer<ListBox> box_;
    int row_;
};

// A list box as a list: its children are its entries alone (the scroll bars and the viewport are
// how it shows them, not what it holds).
class ListBoxAccessible : public QAccessibleWidget
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                          public QAccessibleSelectionInterface
#endif
{
  public:
    explicit ListBoxAccessible(ListBox* box) : QAccessibleWidget(box, QAccessible::List) {
        // A refill makes other entries of the rows: those told before are dropped.
        QObject::connect(box->model(), &QAbstractItemModel::modelReset, box,
                         [this] { forgetEntries(); });
    }

    ~ListBoxAccessible() override {
        forgetEntries();
    }

    int childCount() const override {
        return box()->shownCount();
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        auto known = entries_.find(index);
        if (known != entries_.end()) {
            if (QAccessibleInterface* entry = QAccessible::accessibleInterface(known->second))
                return entry;
        }
        auto* entry = new ListEntryAccessible(box(), index);
        entries_[index] = QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = dynamic_cast<const ListEntryAccessible*>(child);
        if (entry == nullptr) return -1;
        return entry->box() == box() && entry->isValid() ? entry->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = box()->indexAt(box()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        if (!box()->hasFocus()) return nullptr;
        const int row = box()->currentRow();
        return row >= 0 ? child(row) : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface*>(this);
#endif
        return QAccessibleWidget::interface_cast(type);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The box selects one entry at most; a screen reader's selection is the user's pick.
    int selectedItemCount() const override {
        return selectedRow() >= 0 ? 1 : 0;
    }
    QList<QAccessibleInterface*> selectedItems() const override {
        const int row = selectedRow();
        if (row < 0) return {};
        return {child(row)};
    }
    bool isSelected(QAccessibleInterface* item) const override {
        const int row = indexOfChild(item);
        return row >= 0 && row == selectedRow();
    }
    bool select(QAccessibleInterface* item) override {
        const int row = indexOfChild(item);
        if (row < 0) return false;
        box()->pickAsUser(row);
        return true;
    }
    bool unselect(QAccessibleInterface*) override {
        return false;
    }
    bool selectAll() override {
        return false;
    }
    bool clear() override {
        return false;
    }
#endif

  private:
    ListBox* box() const {
        return static_cast<ListBox*>(widget());
    }

    int selectedRow() const {
        const int row = box()->selectedIndex();
        return row < box()->shownCount() ? row : -1;
    }

    void forgetEntries() {
        for (const auto& [row, id] : entries_) QAccessible::deleteAccessibleInterface(id);
        entries_.clear();
    }

    mutable std::unordered_map<int, QAccessible::Id> entries_;
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("vantoro::ListBox"))
        return new ListBoxAccessible(static_cast<ListBox*>(widget));
    if (className == QLatin1String("vantoro::PhotoView"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("vantoro::TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    // The main window's panel (the frame around the photo) holds it, as a panel does; a frame
    // would read as a window.
    if (className == QLatin1String("QFrame")) {
        const ControlRow* row = form1ControlRow(widget->objectName().toStdString());
        if (row != nullptr && std::holds_alternative<QFrame * Form1Controls::*>(row->slot))
            return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

}  // namespace vantoro
