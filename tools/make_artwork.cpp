// Draws the program's artwork: the icon at its eight sizes, the start picture and the about box's
// program picture. Run from the build folder with the assets folder as its argument:
//   cmake --build build --target vantoro-artwork && build/tools/vantoro-artwork assets

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// A landscape "photo": sky, sun, two mountain ridges and a lake, drawn into rect.
void drawScene(QPainter& p, const QRectF& rect) {
    // The clip, pen and brush set below last only until the restore, so the caller's painter comes
    // back as it was.
    p.save();
    p.setClipRect(rect);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0.0, QColor(255, 170, 90));
    sky.setColorAt(0.55, QColor(250, 214, 150));
    sky.setColorAt(1.0, QColor(120, 170, 210));
    p.fillRect(rect, sky);

    // Shapes are placed by fractions of the rectangle, so the scene fits any size. At 800 x 600
    // the sun's centre is at (544, 228) with radius 132; taking the radius from the height alone
    // keeps it round.
    const double w = rect.width(), h = rect.height(), x = rect.left(), y = rect.top();
    QRadialGradient sun(QPointF(x + w * 0.68, y + h * 0.38), h * 0.22);
    sun.setColorAt(0.0, QColor(255, 250, 220));
    sun.setColorAt(0.45, QColor(255, 226, 120));
    // Fully transparent at the rim, so the sun fades into the sky without a hard edge.
    sun.setColorAt(1.0, QColor(255, 200, 100, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(x + w * 0.68, y + h * 0.38), h * 0.22, h * 0.22);

    // Painted back to front: this ridge stands at about 0.42 of the height below the sun's centre
    // at 0.38, so it hides the sun's lower part. Both ridges run down to the bottom edge and leave
    // no sky showing beneath them.
    QPainterPath far;
    far.moveTo(x, y + h * 0.62);
    far.lineTo(x + w * 0.22, y + h * 0.36);
    far.lineTo(x + w * 0.40, y + h * 0.55);
    far.lineTo(x + w * 0.58, y + h * 0.30);
    far.lineTo(x + w * 0.82, y + h * 0.58);
    far.lineTo(x + w, y + h * 0.46);
    far.lineTo(x + w, y + h);
    far.lineTo(x, y + h);
    p.setBrush(QColor(92, 104, 160));
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(x, y + h * 0.80);
    near.lineTo(x + w * 0.30, y + h * 0.52);
    near.lineTo(x + w * 0.52, y + h * 0.72);
    near.lineTo(x + w * 0.74, y + h * 0.56);
    near.lineTo(x + w, y + h * 0.78);
    near.lineTo(x + w, y + h);
    near.lineTo(x, y + h);
    p.setBrush(QColor(48, 72, 118));
    p.drawPath(near);

    QLinearGradient lake(QPointF(x, y + h * 0.82), QPointF(x, y + h));
    lake.setColorAt(0.0, QColor(110, 160, 205));
    lake.setColorAt(1.0, QColor(40, 80, 140));
    p.setBrush(lake);
    p.drawRect(QRectF(x, y + h * 0.84, w, h * 0.16));
    p.restore();
}

// The icon: a tilted stack of two photo cards on a rounded blue tile, with a play mark.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the clear fill also keeps the corners outside the
    // rounded tile transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;

    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0.0, QColor(58, 110, 200));
    tile.setColorAt(1.0, QColor(24, 52, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.18, s * 0.18);

    // Moves the origin to the card's centre before rotating, so the card turns about itself and
    // the scene's clip turns with it. Offsets are fractions of the icon size; positive angles turn
    // clockwise.
    auto card = [&](double angle, double dx, double dy) {
        p.save();
        p.translate(s * 0.5 + dx * s, s * 0.5 + dy * s);
        p.rotate(angle);
        const QRectF frame(-s * 0.34, -s * 0.27, s * 0.68, s * 0.54);
        p.setBrush(QColor(250, 250, 246));
        p.drawRoundedRect(frame, s * 0.03, s * 0.03);
        // The inset leaves a strip of the card showing as a border, about 11.5 pixels wide at size
        // 256.
        drawScene(p, frame.adjusted(s * 0.045, s * 0.045, -s * 0.045, -s * 0.045));
        p.restore();
    };
    // The order matters: the second card covers most of the first.
    card(-12, -0.03, -0.02);
    card(6, 0.02, 0.03);

    // Play mark in the lower right corner.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(s * 0.76, s * 0.76), s * 0.17, s * 0.17);
    QPainterPath play;
    // The corners average to about 0.757 across and 0.76 down, so the triangle looks centred in
    // the disc.
    play.moveTo(s * 0.71, s * 0.67);
    play.lineTo(s * 0.85, s * 0.76);
    play.lineTo(s * 0.71, s * 0.85);
    play.closeSubpath();
    p.setBrush(QColor(220, 40, 40));
    p.drawPath(play);
    return image;
}

// Draws the scene over the whole image, with the title near the top unless it is empty. The sky
// covers every pixel, so the image needs no fill first.
QImage drawPicture(int width, int height, const QString& title) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawScene(p, QRectF(0, 0, width, height));
    if (!title.isEmpty()) {
        QFont font(QStringLiteral("Liberation Sans"));
        // Scales with the picture: 75 pixels for a height of 600.
        font.setPixelSize(height / 8);
        font.setBold(true);
        p.setFont(font);
        const QRectF band(0, height * 0.06, width, height * 0.2);
        p.setPen(QColor(0, 0, 0, 90));
        // The shadow goes first so that the white text lies over it; at height 600 it is shifted
        // by 4.75 pixels each way.
        p.drawText(band.translated(height / 160.0 + 1, height / 160.0 + 1), Qt::AlignCenter, title);
        p.setPen(QColor(255, 255, 255));
        p.drawText(band, Qt::AlignCenter, title);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
        return 2;
    }
    // Has to be set before the application object is built, since that is when Qt picks its
    // platform plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    // Saving an image does not create folders, so this comes before the first save.
    assets.mkpath(QStringLiteral("icons"));
    bool ok = true;
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        // The &= does not short-circuit: after a failed save the remaining files are still
        // written, and the exit code becomes 1.
        ok &= drawIcon(size).save(assets.filePath(QStringLiteral("icons/icon-%1.png").arg(size)));
    }
    ok &= drawPicture(800, 600, QStringLiteral("Vantoro"))
              .save(assets.filePath(QStringLiteral("Start_Image.jpg")), "JPG", 88);
    // The about box's picture keeps the proportions of the designed 2000 x 1725 picture.
    ok &= drawPicture(400, 345, QString())
              .save(assets.filePath(QStringLiteral("program_picture.jpg")), "JPG", 88);
    return ok ? 0 : 1;
}
