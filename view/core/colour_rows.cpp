#include "view/core/colour_rows.h"

#include <algorithm>
#include <cstring>

#include "view/core/decoders.h"

namespace vantoro {

namespace {

// Whether the first `count` rows of `width` pixels at `rows`, `stride` bytes apart, are all the
// pixel `colour`.
bool rowsAre(const uint8_t* rows, int count, int width, size_t stride, uint32_t colour) {
    for (int y = 0; y < count; ++y) {
        const uint8_t* p = rows + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4)
            if (std::memcmp(p, &colour, 4) != 0) return false;
    }
    return true;
}

// Whether the picture's rows [from, to) are all one pixel, the one at the start of row `from`,
// given in `first`.
bool oneColour(const Picture& picture, int from, int to, uint32_t& first) {
    if (from >= to) return false;
    std::memcpy(&first, picture.scanLine(from), 4);
    return rowsAre(picture.scanLine(from), to - from, picture.width(), picture.bytesPerLine(),
                   first);
}

}  // namespace

// Files written with an Adobe marker store the inks inverted, as Photoshop does.
void convertInks(uint8_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        uint8_t* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = static_cast<uint8_t>((y * k + 127) / 255);
        p[1] = static_cast<uint8_t>((m * k + 127) / 255);
        p[2] = static_cast<uint8_t>((c * k + 127) / 255);
        p[3] = 0xFF;
    }
}

ColourRows::ColourRows(int width, int bandRows, Inks inks)
    : width_(width),
      stride_(static_cast<size_t>(width) * 4),
      inks_(inks),
      band_(stride_ * static_cast<size_t>(bandRows)) {}

uint8_t* ColourRows::rowAt(Picture& picture, int y, int i) {
    if (state_ == State::OneColour) return band_.data() + stride_ * static_cast<size_t>(i);
    return picture.scanLine(y + i);
}

void ColourRows::take(Picture& picture, int y, int count) {
    if (inks_ != Inks::None) {
        for (int i = 0; i < count; ++i)
            convertInks(rowAt(picture, y, i), width_, inks_ == Inks::Inverted);
    }
    if (state_ == State::Direct) return;
    if (y == 0) std::memcpy(&colour_, band_.data(), 4);
    if (rowsAre(band_.data(), count, width_, stride_, colour_)) return;
    state_ = State::Direct;
    picture.setTopRows(y, colour_);
    for (int i = 0; i < count; ++i)
        std::memcpy(picture.scanLine(y + i), band_.data() + stride_ * static_cast<size_t>(i),
                    stride_);
}

bool ColourRows::fill(Picture& picture, const DataEnd& end, const std::function<void(int)>&) {
    if (end.withoutData) {
        if (state_ == State::OneColour) picture.setTopRows(end.y, colour_);
        holdUnmade(picture, {end.y, picture.height(), end.centreColour});
        return true;
    }
    if (state_ == State::OneColour) {  // the rows read and the fill, every one that colour
        holdUnmade(picture, {0, picture.height(), colour_});
        return true;
    }
    const int lastRead = std::max(picture.topRows(), end.y - end.rowsShowingFill);
    uint32_t shown = 0;
    if (!oneColour(picture, lastRead, end.y, shown)) return false;
    holdUnmade(picture, {end.y, picture.height(), shown});
    return true;
}

void ColourRows::end(Picture& picture, int rows) {
    if (state_ != State::OneColour) return;
    if (rows >= picture.height()) {
        picture.fill(colour_);
    } else {
        picture.setTopRows(rows, colour_);
    }
    state_ = State::Direct;
}

}  // namespace vantoro
