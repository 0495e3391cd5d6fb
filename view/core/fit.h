#pragma once
// Where the view draws its picture: shrunk to fit when larger than the view, never enlarged,
// centred.

namespace vantoro {

struct FitRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // A rectangle with no area is not drawn at all: the view shows only its colour.
    bool drawn() const { return width > 0 && height > 0; }
    bool operator==(const FitRect&) const = default;
};

// The rectangle of a pictureWidth x pictureHeight picture (not empty) in a viewWidth x viewHeight
// view. The ratios are held as 32-bit floats and the scaled side is rounded half to even, so that
// the sizes match the ones the program has always drawn, to the pixel.
FitRect fitPicture(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight);

}  // namespace vantoro
