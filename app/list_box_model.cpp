#include "app/list_box_model.h"

#include "platform/errors.h"

namespace vantoro {

void ListBoxModel::fill(const std::vector<std::string>& entries) {
    beginResetModel();
    entries_ = entries;
    endResetModel();
}

void ListBoxModel::clear() {
    beginResetModel();
    entries_.clear();
    entries_.shrink_to_fit();
    endResetModel();
}

void ListBoxModel::append(std::string entry) {
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    entries_.push_back(std::move(entry));
    endInsertRows();
}

const std::string& ListBoxModel::entry(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return entries_[static_cast<size_t>(index)];
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count()) return {};
    // Paths are bytes as the file system gave them; they become text only here, for display.
    return QString::fromUtf8(entries_[static_cast<size_t>(index.row())]);
}

}  // namespace vantoro
