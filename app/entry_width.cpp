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

#include "app/entry_folders.h"
#include "platform/core/text.h"
#include "platform/qt/display_name.h"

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
// selectors, the scripts that are shaped (Hebrew to Myanmar), presentation forms, surrogates. A
// text with none of them (and no mark) is plain.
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
    // What known() gives for a tab, which has no advance of its own but moves to the next stop.
    static constexpr int32_t kTab = -3;

    explicit Advances(const QFont& font) : metrics_(font) {
        std::fill_n(narrow_, kNarrow, kUnknown);
        narrow_['\t'] = kTab;
    }

    // The advance of an ASCII character when it is known already, or a negative value: kTab,
    // kShaped or not known yet (of() measures it).
    int32_t known(uint8_t ascii) const { return narrow_[ascii]; }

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

// The x at which bytes drawn from x end, as the sum of their characters' advances with tabs
// expanded to stops every tab units; kShaped when a character needs shaping or the bytes are not
// UTF-8 (they are measured as they are shown, platform/qt/display_name.h).
int64_t sumFrom(int64_t x, std::string_view bytes, int64_t tab, Advances& advances) {
    const auto* text = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t length = bytes.size();
    for (size_t i = 0; i < length;) {
        int32_t code = text[i];
        if (code < 0x80) {
            // Most characters of a path: a known advance is added without further ado.
            const int32_t width = advances.known(static_cast<uint8_t>(code));
            ++i;
            if (width >= 0) {
                x += width;
                continue;
            }
            if (width == Advances::kTab) {
                x = (x / tab + 1) * tab;
                continue;
            }
        } else if (code >= 0xC2 && code < 0xE0 && i + 1 < length && (text[i + 1] & 0xC0) == 0x80) {
            // Two bytes, as Cyrillic, Greek and accented Latin take: decoded here, as they are
            // most of what is not ASCII in a path.
            code = ((code & 0x1F) << 6) | (text[i + 1] & 0x3F);
            i += 2;
        } else {
            // Decoded through a copy of the place: the loop's own stays in a register.
            size_t at = i;
            code = nextUtf8CodePoint(bytes, at);
            if (code < 0) return kShaped;
            i = at;
        }
        const int64_t width = advances.of(code);
        if (width < 0) return kShaped;
        x += width;
    }
    return x;
}

}  // namespace

bool EntryWidth::isPlain(QStringView text) {
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code >= 0x0300 && (needsShaping(code) || character.isMark())) return false;
    }
    return true;
}

QFont EntryWidth::plainFont(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

EntryWidth::EntryWidth(const QFont& font) : font_(font), plainFont_(plainFont(font)) {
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
    const QFontMetricsF metrics(isPlain(text) ? plainFont_ : font_);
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

std::string EntryWidth::fontKey(const QFont& font) {
    std::string key = font.toString().toStdString();
    if (font.kerning()) key += ", kerned";
    return key;
}

int EntryWidth::widest(const PackedEntries& entries) const {
    return widest(entries, EntryFolders(entries));
}

int EntryWidth::widest(const PackedEntries& entries, const EntryFolders& folders) const {
    if (entries.empty()) return 0;
    Advances advances(font_);
    const int64_t tab = static_cast<int64_t>(tabStop_) * kUnit;
    const auto shapedWidth = [this](std::string_view text) {
        return units(exact(displayNameFromBytes(text)));
    };

    // A plain text is drawn unshaped, each character at its advance, and kerning is off: its width
    // is exactly the sum of its characters' advances, so every entry is summed; the rest are
    // shaped in full. A list holds many photos of each folder, so each folder is summed once, and
    // then each entry's own name from where its folder ends. An entry whose folder is not
    // numbered is summed whole.
    std::vector<int64_t> folderEnds(folders.folderCount());
    for (size_t number = 0; number < folderEnds.size(); ++number) {
        folderEnds[number] =
            sumFrom(0, folders.folder(static_cast<uint16_t>(number)), tab, advances);
    }
    const auto sumOf = [&](size_t index) {
        const std::string_view text = entries[index];
        const uint16_t number = folders.of(index);
        if (number == EntryFolders::kNone) return sumFrom(0, text, tab, advances);
        const int64_t folderEnd = folderEnds[number];
        if (folderEnd < 0) return kShaped;
        return sumFrom(folderEnd, text.substr(folders.folder(number).size()), tab, advances);
    };

    int64_t widest = 0;
    for (size_t n = 0; n < entries.size(); ++n) {
        const int64_t sum = sumOf(n);
        widest = std::max(widest, sum >= 0 ? sum : shapedWidth(entries[n]));
    }
    return qRound(static_cast<qreal>(widest) / kUnit);
}

}  // namespace vantoro
