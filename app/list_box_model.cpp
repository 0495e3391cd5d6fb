/*
 * Stores a box's entries and tells the views about them separately: count() covers everything
 * stored, announced_ only the rows the views have been given. Filling and clearing bring both into
 * step within a model reset. Appending grows the store alone and starts one timer for the batch,
 * so index, rowCount and data go by announced_ until announceAppended inserts the rest.
 */
#include "app/list_box_model.h"

#include <QTimer>

#include "platform/core/errors.h"
#include "platform/qt/display_name.h"

namespace vantoro {

void ListBoxModel::fill(const PackedEntries& entries) {
    beginResetModel();
    entries_ = entries;
    announced_ = count();
    endResetModel();
}

void ListBoxModel::clear() {
    beginResetModel();
    entries_.clear();
    announced_ = 0;
    endResetModel();
}

void ListBoxModel::append(std::string_view entry) {
    entries_.add(entry);
    if (!announcementDue_) {
        announcementDue_ = true;
        QTimer::singleShot(kAnnounceAfterMs, this, &ListBoxModel::announceAppended);
    }
}

void ListBoxModel::announceAppended() {
    announcementDue_ = false;
    // A fill or clear may have overtaken the timer, leaving nothing to announce. With 5 rows
    // announced and 8 entries stored, rows 5 to 7 are inserted.
    if (announced_ >= count()) return;
    beginInsertRows(QModelIndex(), announced_, count() - 1);
    announced_ = count();
    endInsertRows();
}

std::string_view ListBoxModel::entry(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return entries_[static_cast<size_t>(index)];
}

std::vector<std::string> ListBoxModel::entries() const {
    return entries_.toStrings();
}

QModelIndex ListBoxModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= announced_ || column != 0 || parent.isValid()) return {};
    return createIndex(row, column);
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= announced_) return {};
    // Paths are bytes as the file system gave them; they become text only here, for display, by
    // the rule every control shows a name's bytes by.
    return displayNameFromBytes(entries_[static_cast<size_t>(index.row())]);
}

}  // namespace vantoro
