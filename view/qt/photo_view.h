#pragma once
// The photo view: holds one decoded picture and draws it fitted into its own area, shrunk when
// larger, never enlarged, centred on the view's colour.

#include <QImage>
#include <QWidget>
#include <string>

#include "view/core/view_drawing.h"

namespace vantoro {

class PhotoView : public QWidget {
    Q_OBJECT
  public:
    enum class ViewColour { ButtonFace, Black };

    explicit PhotoView(QWidget* parent = nullptr);

    // Loads the photo at path (relative paths against the working folder) into the picture with
    // loadPhotoByPath (view/core/photo_loader.h) and shows it, fitted. Throws the load's documented
    // errors.
    void showPhoto(const std::string& path);
    // Makes the box filter the scaling filter for the rest of the run.
    void useBoxFilter();

    void setViewColour(ViewColour colour);
    ViewColour viewColour() const { return colour_; }

    const Picture& picture() const { return picture_; }
    ScalingFilter scalingFilter() const { return filter_; }
    // The picture as last drawn at its fitted size, in device pixels; it is worked out again only
    // at the first paint after a change of picture, filter or size.
    const FittedPicture& fitted() const { return fitted_; }
    // The fitted picture as the painter draws it (made anew with each fit).
    const QImage& fittedImage() const { return fittedImage_; }

  signals:
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void pictureChanged();
    // Takes the fit worked out for the view at `device` size.
    void setFitted(FittedPicture fitted, QSize device);
    // The device pixels the view covers in its window. The toolkit rounds each corner of a widget
    // to device pixels on its own, so on a fractional scale the size depends on where the view
    // lies, and may differ by one from its size times the scale (317 pixels from y 45 at 1.25
    // cover 397 rows, not 396).
    QRect deviceArea() const;
    QSize deviceSize() const { return deviceArea().size(); }

    ViewColour colour_ = ViewColour::ButtonFace;
    Picture picture_;
    FileBuffer fileBuffer_;  // kept for the next load, which then reads into pages already given
    ScalingFilter filter_ = ScalingFilter::Nearest;
    FittedPicture fitted_;
    QImage fittedImage_;  // wraps fitted_.picture without copying it
    QSize fittedSize_;
    bool fittedStale_ = true;
};

}  // namespace vantoro
