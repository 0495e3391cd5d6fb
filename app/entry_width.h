#pragma once
// How wide a list box draws its entries: in the box's font, unkerned, with tab characters expanded
// to tab stops every 30 dialog units. The widest of a whole list is found without laying out every
// entry, so a box of a million entries gets its horizontal extent in a fraction of a second.

#include <QFont>
#include <QString>
#include <QStringView>
#include <string>

#include "state/packed_entries.h"

namespace vantoro {

class EntryFolders;

class EntryWidth {
  public:
    static constexpr int kTabStopDialogUnits = 30;

    // font must not kern: only then is a plain entry's width the sum of its characters' advances.
    explicit EntryWidth(const QFont& font);

    // Whether text is plain: none of its characters needs shaping (marks, joiners, the scripts
    // that are shaped, characters beyond the basic plane). A list box draws a plain entry unshaped,
    // in plainFont, each character at its advance; the rest are shaped. A path is nearly always
    // plain, and drawn so it costs far less.
    static bool isPlain(QStringView text);
    // font, drawing a text without shaping it where its script allows: no ligatures, every
    // character at its advance.
    static QFont plainFont(QFont font);

    // The distance between tab stops, in pixels.
    int tabStop() const { return tabStop_; }
    // Where text drawn at x goes on after a tab.
    qreal nextTabStop(qreal x) const { return nextTabStop(x, tabStop_); }
    static qreal nextTabStop(qreal x, int tabStop);
    // The width text takes when drawn, laid out in full.
    qreal exact(const QString& text) const;
    // The widest entry's width, in whole pixels; 0 for no entries. Measured anew at each call
    // (the list box keeps what it measured, ListBox::widestEntryWidth).
    int widest(const PackedEntries& entries) const;
    // The same, with the entries' folders found already.
    int widest(const PackedEntries& entries, const EntryFolders& folders) const;

    // Says what widths measured in font depend on: equal keys, equal widths of the same entries.
    static std::string fontKey(const QFont& font);

  private:
    QFont font_;
    QFont plainFont_;
    int tabStop_;
};

}  // namespace vantoro
