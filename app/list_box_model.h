#pragma once
// The entries a list box shows: the box's own copy, taken when the box is filled and extended only
// by appended entries. Never a live view of a photo list, so the box still holds a removed path
// after its list dropped it. The copy is kept as one block of text with the start of each entry, so
// filling a box with 100,000 entries is one copy of their bytes rather than 100,000 allocations.
//
// Appended entries (a folder scan appends one per photo, pumping events in between) are announced
// to the views in batches rather than one by one: each announcement costs the views a round of
// signals, a layout pass and a repaint. The box's own accessors see every entry at once; the views
// see new rows at the next batch, a fraction of a second later.

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "state/packed_entries.h"

namespace vantoro {

class ListBoxModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    void fill(const PackedEntries& entries);
    void clear();
    void append(std::string_view entry);

    int count() const { return static_cast<int>(entries_.size()); }
    // Announces the appended entries not yet announced to the views.
    void announceAppended();
    // Throws EStringListError for an index outside 0..count-1.
    std::string_view entry(int index) const;
    std::vector<std::string> entries() const;
    // Every entry, announced or not.
    const PackedEntries& all() const { return entries_; }

    // The keyboard search asks for every row's index: made here without the checks through the
    // virtual rowCount and columnCount that the base class makes.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    static constexpr int kAnnounceAfterMs = 100;

    PackedEntries entries_;
    int announced_ = 0;  // the rows the views know of
    bool announcementDue_ = false;
};

}  // namespace vantoro
