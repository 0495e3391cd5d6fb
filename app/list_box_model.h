#pragma once
// The entries a list box shows: the box's own copy, taken when the box is filled and extended only by
// appended entries. Never a live view of a photo list, so the box still holds a removed path after its
// list dropped it.

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace vantoro {

class ListBoxModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void fill(const std::vector<std::string>& entries);
    void clear();
    void append(std::string entry);

    int count() const { return static_cast<int>(entries_.size()); }
    // Throws EStringListError for an index outside 0..count-1.
    const std::string& entry(int index) const;
    const std::vector<std::string>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> entries_;
};

}  // namespace vantoro
