#include "app/list_box_model.h"

#include <QTimer>

#include "platform/errors.h"

namespace vantoro {

void ListBoxModel::fill(const std::vector<std::string>& entries) {
    beginResetModel();
    size_t total = 0;
    for (const std::string& entry : entries) total += entry.size();
    text_.clear();
    text_.reserve(total);
    starts_.clear();
    starts_.reserve(entries.size());
    for (const std::string& entry : entries) {
        starts_.push_back(text_.size());
        text_ += entry;
    }
    announced_ = count();
    endResetModel();
}

void ListBoxModel::clear() {
    beginResetModel();
    text_ = std::string();
    starts_ = std::vector<size_t>();
    announced_ = 0;
    endResetModel();
}

void ListBoxModel::append(std::string_view entry) {
    starts_.push_back(text_.size());
    text_ += entry;
    if (!announcementDue_) {
        announcementDue_ = true;
        QTimer::singleShot(kAnnounceAfterMs, this, &ListBoxModel::announceAppended);
    }
}

void ListBoxModel::announceAppended() {
    announcementDue_ = false;
    if (announced_ >= count()) return;
    beginInsertRows(QModelIndex(), announced_, count() - 1);
    announced_ = count();
    endInsertRows();
}

std::string_view ListBoxModel::at(size_t row) const {
    const size_t end = row + 1 < starts_.size() ? starts_[row + 1] : text_.size();
    return std::string_view(text_).substr(starts_[row], end - starts_[row]);
}

std::string_view ListBoxModel::entry(int index) const {
    if (index < 0 || index >= count()) throw EStringListError(index);
    return at(static_cast<size_t>(index));
}

std::vector<std::string> ListBoxModel::entries() const {
    std::vector<std::string> all;
    all.reserve(starts_.size());
    for (size_t row = 0; row < starts_.size(); ++row) all.emplace_back(at(row));
    return all;
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announced_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= announced_) return {};
    // Paths are bytes as the file system gave them; they become text only here, for display.
    const std::string_view bytes = at(static_cast<size_t>(index.row()));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace vantoro
