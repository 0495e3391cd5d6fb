#include "app/entry_width.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace vantoro {

namespace {

// Widths are added in 64ths of a pixel, the unit the font engine works in, so sums are exact.
constexpr int32_t kUnit = 64;

int64_t units(qreal pixels) {
    return static_cast<int64_t>(std::llround(pixels * kUnit));
}

// A width that is not a sum of advances: the text is shaped in full.
constexpr int64_t kShaped = -2;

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

// The advances of the characters met so far, in units; kShaped for a character whose drawn width
// can differ from its advance. Filled as characters are met: a list is mostly a few scripts.
class Advances {
  public:
    explicit Advances(const QFont& font) : metrics_(font) {
        std::fill_n(narrow_, kNarrow, kUnknown);
    }

    int64_t of(int32_t code) {
        if (code < kNarrow) {
            // Latin, Greek, Cyrillic and the rest below U+0800, most of what paths are written
            // in: looked up without a detour.
            int32_t& width = narrow_[code];
            if (width == kUnknown) width = measure(code);
            return width;
        }
        if (code > 0xFFFF) return kShaped;
        // The rest of the basic plane in blocks of 256 characters, made as a block is first met.
        std::unique_ptr<int32_t[]>& block = blocks_[static_cast<size_t>(code >> 8)];
        if (!block) {
            block = std::make_unique<int32_t[]>(0x100);
            std::fill_n(block.get(), 0x100, kUnknown);
        }
        int32_t& width = block[static_cast<size_t>(code & 0xFF)];
        if (width == kUnknown) width = measure(code);
        return width;
    }

  private:
    static constexpr int32_t kUnknown = -1;
    static constexpr int32_t kNarrow = 0x800;

    int32_t measure(int32_t code) const {
        const QChar character(static_cast<char16_t>(code));
        if (character.isMark() || needsShaping(code)) return static_cast<int32_t>(kShaped);
        return static_cast<int32_t>(units(metrics_.horizontalAdvance(character)));
    }

    QFontMetricsF metrics_;
    int32_t narrow_[kNarrow];
    std::unique_ptr<int32_t[]> blocks_[0x100];
};

// The x at which each folder's part of the entries ends, for a bounded number of folders: an open
// table keyed by the folder's bytes, which stay in the entries while it is used. It grows with the
// folders met, so a list of few folders touches little memory.
class FolderEnds {
  public:
    // The x kept for folder, or nullptr when it is not kept.
    const int64_t* find(std::string_view folder) const {
        for (size_t slot = hash(folder) & mask(); slots_[slot].kept; slot = (slot + 1) & mask()) {
            if (slots_[slot].folder == folder) return &slots_[slot].end;
        }
        return nullptr;
    }
    // Keeps the x of a folder not kept yet, while there is room.
    void keep(std::string_view folder, int64_t end) {
        if (2 * (kept_ + 1) > slots_.size()) {
            if (slots_.size() == kMostSlots) return;
            std::vector<Slot> kept = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
            for (const Slot& slot : kept) {
                if (slot.kept) place(slot);
            }
        }
        place({folder, end, true});
        ++kept_;
    }

  private:
    static constexpr size_t kMostSlots = size_t{1} << 16;

    struct Slot {
        std::string_view folder;
        int64_t end = 0;
        bool kept = false;
    };

    size_t mask() const { return slots_.size() - 1; }

    void place(const Slot& made) {
        size_t slot = hash(made.folder) & mask();
        while (slots_[slot].kept) slot = (slot + 1) & mask();
        slots_[slot] = made;
    }

    // From the length and the last sixteen bytes, where the folders of one collection differ: a
    // folder is hashed in a few instructions, and folders alike there only cost a longer probe.
    static size_t hash(std::string_view bytes) {
        uint64_t tail[2] = {0, 0};
        const size_t taken = std::min(bytes.size(), sizeof tail);
        std::memcpy(tail, bytes.data() + bytes.size() - taken, taken);
        const auto mix = [](uint64_t h) {
            h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDu;
            h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53u;
            return h ^ (h >> 33);
        };
        return static_cast<size_t>(mix(mix(bytes.size() ^ tail[0]) ^ tail[1]));
    }

    std::vector<Slot> slots_ = std::vector<Slot>(64);
    size_t kept_ = 0;
};

// The x at which bytes drawn from x end, as the sum of their characters' advances with tabs
// expanded to stops every tab units; kShaped when a character needs shaping or the bytes are not
// UTF-8 (they are drawn as replacement characters).
int64_t sumFrom(int64_t x, std::string_view bytes, int64_t tab, Advances& advances) {
    const auto* text = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t length = bytes.size();
    for (size_t i = 0; i < length;) {
        int32_t code = text[i];
        if (code < 0x80) {
            ++i;
        } else if (code >= 0xC2 && code < 0xE0 && i + 1 < length && (text[i + 1] & 0xC0) == 0x80) {
            // Two bytes, as Cyrillic, Greek and accented Latin take: decoded here, as they are
            // most of what is not ASCII in a path.
            code = ((code & 0x1F) << 6) | (text[i + 1] & 0x3F);
            i += 2;
        } else {
            code = nextUtf8CodePoint(bytes, i);
            if (code < 0) return kShaped;
        }
        if (code == '\t') {
            x = (x / tab + 1) * tab;
            continue;
        }
        const int64_t width = advances.of(code);
        if (width < 0) return kShaped;
        x += width;
    }
    return x;
}

}  // namespace

EntryWidth::EntryWidth(const QFont& font) : font_(font) {
    // A horizontal dialog unit is a quarter of the font's average character width.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font_);
    const int average = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    tabStop_ = std::max(1, (kTabStopDialogUnits * average + 2) / 4);
}

qreal EntryWidth::nextTabStop(qreal x, int tabStop) {
    return (std::floor(x / tabStop) + 1) * tabStop;
}

qreal EntryWidth::exact(const QString& text) const {
    const QFontMetricsF metrics(font_);
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\t', start);
        x += metrics.horizontalAdvance(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0) return x;
        x = nextTabStop(x);
        start = end + 1;
    }
}

int EntryWidth::widest(const PackedEntries& entries) const {
    std::string key = "widest entry in " + font_.toString().toStdString();
    if (font_.kerning()) key += ", kerned";
    if (const std::optional<int64_t> known = entries.figure(key)) return static_cast<int>(*known);
    const int width = measureWidest(entries);
    entries.keepFigure(std::move(key), width);
    return width;
}

int EntryWidth::measureWidest(const PackedEntries& entries) const {
    if (entries.empty()) return 0;
    Advances advances(font_);
    const int64_t tab = static_cast<int64_t>(tabStop_) * kUnit;
    const auto shapedWidth = [this](std::string_view text) {
        return units(exact(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
    };

    // With kerning off, a text of characters that need no shaping is exactly as wide as the sum of
    // its characters' advances, so every entry is summed; the rest are shaped in full. A list holds
    // many photos of each folder, so the part up to an entry's last '/' is summed once per folder
    // ('/' is never part of a longer UTF-8 sequence, so the cut falls between characters). The
    // folders kept are bounded: a list of a folder per photo sums each entry whole.
    FolderEnds folderEnds;
    std::string_view folder;
    int64_t folderEnd = 0;
    const auto sumOf = [&](std::string_view text) {
        // memrchr, not rfind: the search runs a word at a time over bytes met here for the first
        // time since the list was read.
        const auto* slash = static_cast<const char*>(::memrchr(text.data(), '/', text.size()));
        const size_t cut = slash == nullptr ? 0 : static_cast<size_t>(slash - text.data()) + 1;
        if (text.substr(0, cut) != folder) {
            folder = text.substr(0, cut);
            if (const int64_t* known = folderEnds.find(folder)) {
                folderEnd = *known;
            } else {
                folderEnd = sumFrom(0, folder, tab, advances);
                folderEnds.keep(folder, folderEnd);
            }
        }
        return folderEnd < 0 ? kShaped : sumFrom(folderEnd, text.substr(cut), tab, advances);
    };

    // A font that forms ligatures draws a little narrower than the sum, never wider. So the sums
    // are shaped in full from the widest down, until no sum left beats the widest width known:
    // with a font that forms none, the first one settles it. Only the widest few sums are kept on
    // the way, not one per entry: the few are nearly always enough, and when they are not, the
    // sums are worked out again.
    struct Sum {
        int64_t width;
        size_t index;
    };
    const auto wider = [](const Sum& a, const Sum& b) { return a.width > b.width; };
    constexpr size_t kKept = 32;
    std::vector<Sum> widest;  // the widest sums met, narrowest at the front
    widest.reserve(kKept);
    int64_t widestLeft = kShaped;  // the widest sum not kept
    int64_t best = 0;              // the widest width known exactly
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string_view text = entries[n];
        const int64_t sum = sumOf(text);
        if (sum < 0) {
            best = std::max(best, shapedWidth(text));
        } else if (widest.size() < kKept) {
            widest.push_back({sum, n});
            std::push_heap(widest.begin(), widest.end(), wider);
        } else if (sum > widest.front().width) {
            widestLeft = std::max(widestLeft, widest.front().width);
            std::pop_heap(widest.begin(), widest.end(), wider);
            widest.back() = {sum, n};
            std::push_heap(widest.begin(), widest.end(), wider);
        } else {
            widestLeft = std::max(widestLeft, sum);
        }
    }
    std::sort_heap(widest.begin(), widest.end(), wider);  // the widest first
    for (const Sum& sum : widest) {
        if (sum.width <= best) break;
        best = std::max(best, shapedWidth(entries[sum.index]));
    }
    if (widestLeft <= best) return qRound(static_cast<qreal>(best) / kUnit);

    // Ligatures took more than the kept sums lost: every sum that could still beat the widest
    // width known is gathered, and shaped from the widest down.
    std::vector<Sum> beating;
    for (size_t n = 0; n < entries.size(); ++n) {
        const int64_t sum = sumOf(entries[n]);
        if (sum > best) beating.push_back({sum, n});
    }
    const auto narrower = [](const Sum& a, const Sum& b) { return a.width < b.width; };
    std::make_heap(beating.begin(), beating.end(), narrower);
    while (!beating.empty() && beating.front().width > best) {
        best = std::max(best, shapedWidth(entries[beating.front().index]));
        std::pop_heap(beating.begin(), beating.end(), narrower);
        beating.pop_back();
    }
    return qRound(static_cast<qreal>(best) / kUnit);
}

}  // namespace vantoro
