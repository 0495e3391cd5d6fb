#pragma once
// The photo view: holds one decoded picture and draws it fitted into its own area, shrunk when
// larger, never enlarged, centred on the view's colour.

#include <QWidget>
#include <string>

namespace vantoro {

class PhotoView : public QWidget {
    Q_OBJECT
public:
    enum class ViewColor { ButtonFace, Black };

    explicit PhotoView(QWidget* parent = nullptr);

    // Loads the photo at path (relative paths against the working folder) into the picture and
    // marks the view for repaint. Throws the load's documented errors.
    void loadPhotoByPath(const std::string& path);
    // Makes the box filter the scaling filter for the rest of the run.
    void setUpResampler();

    void setViewColor(ViewColor color);
    ViewColor viewColor() const { return color_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ViewColor color_ = ViewColor::ButtonFace;
};

}  // namespace vantoro
