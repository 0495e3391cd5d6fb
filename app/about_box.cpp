/*
 * Builds a small fixed-size dialog from controls placed at pixel positions, and turns three of its
 * labels into links. The helpers make a label with its font, colour and size settled, and the
 * constructor then connects each link's click, pointer-move and pointer-leave signals to a
 * handler. Clicks hand a text to the desktop to open, while pointer moves and leaves switch a link
 * between its highlighted and resting looks. The resting look is written twice, in the call that
 * makes the link and in its leave handler, so the two must agree.
 */
#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "app/enter_presses_button.h"
#include "app/link_label.h"
#include "app/program_look.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/shell.h"

namespace vantoro {

namespace {

// A label grows to fit its text in the program's font and never shrinks below its designed size.
void fitToText(QLabel* label) {
    // Measures with the label's current font, so the font must be set before this is called. The
    // top left corner stays put: a label 41 wide whose text measures 46 grows 5 pixels to the
    // right.
    const QFontMetrics metrics(label->font());
    label->resize(std::max(label->width(), metrics.horizontalAdvance(label->text())),
                  std::max(label->height(), metrics.height()));
}

enum class Wrap { No, Yes };

QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, int pixels,
                  bool bold = false, Wrap wrap = Wrap::No) {
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be drawn as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFont(programFont(pixels, bold));
    // A word-wrapping label keeps its width and wraps instead.
    label->setWordWrap(wrap == Wrap::Yes);
    if (wrap == Wrap::No) fitToText(label);
    return label;
}

// The cursor given here is more than decoration: HomePageMouseMove and DonateMouseMove read it
// back to decide whether to highlight.
LinkLabel* makeLink(QWidget* parent, const QString& text, QRect geometry, bool bold,
                    Qt::CursorShape cursor) {
    auto* link = new LinkLabel(text, parent);
    link->setGeometry(geometry);
    link->setFont(programFont(kAboutFontPixels, bold));
    link->setCursor(cursor);
    setTextColour(link, QPalette::WindowText, pureBlue());
    fitToText(link);
    return link;
}

void setLinkLook(QLabel* link, const QColor& colour, bool bold, bool underline) {
    setTextColour(link, QPalette::WindowText, colour);
    // This is a copy of the label's font, so the changes show only once it is set again.
    QFont font = link->font();
    font.setBold(bold);
    font.setUnderline(underline);
    link->setFont(font);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    // Must come first: the connections below use the pointers it fills in, which are null until
    // then.
    buildControls();
    connect(HomePage, &LinkLabel::clicked, this, [this] { HomePageClick(); });
    connect(HomePage, &LinkLabel::pointerMoved, this, [this] { HomePageMouseMove(); });
    connect(HomePage, &LinkLabel::pointerLeft, this, [this] { HomePageMouseLeave(); });
    connect(Label7, &LinkLabel::clicked, this, [this] { Label7Click(); });
    connect(Label7, &LinkLabel::pointerMoved, this, [this] { Label7MouseMove(); });
    connect(Label7, &LinkLabel::pointerLeft, this, [this] { Label7MouseLeave(); });
    connect(Donate, &LinkLabel::clicked, this, [this] { DonateClick(); });
    connect(Donate, &LinkLabel::pointerMoved, this, [this] { DonateMouseMove(); });
    connect(Donate, &LinkLabel::pointerLeft, this, [this] { DonateMouseLeave(); });
    // Accepting hides the dialog and ends exec() without deleting it, so the same box can be shown
    // again.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::buildControls() {
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint drops the default title bar buttons, leaving just the hints named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The children have fixed positions and no layout, so nothing would follow a change of size.
    setFixedSize(272, 264);
    setModal(true);
    setFont(programFont(kWindowFontPixels));
    setBackground(this, buttonFace());

    // The panel spans 8 to 265 across and 8 to 225 down, which leaves 7 pixels on the right and 7
    // above the OK button at 232.
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 257, 217);
    // Outer bevel lowered, inner raised: an etched edge.
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Sunken);
    setBackground(Panel1, infoBackground());
    // Controls made with this parent are placed relative to the panel's corner, not the dialog's.
    QWidget* p = Panel1;

    ProgramIcon = new QLabel(p);
    ProgramIcon->setGeometry(8, 8, 121, 81);
    ProgramIcon->setScaledContents(true);  // stretched, proportions not kept
    ProgramIcon->setPixmap(programPicture());

    ProductName =
        makeLabel(p, QStringLiteral("Product Name:"), {140, 16, 89, 16}, kAboutFontPixels);
    Label1 = makeLabel(p, QStringLiteral("\"Vantoro\""), {140, 33, 98, 16}, kAboutFontPixels);
    setTextColour(Label1, QPalette::WindowText, pureBlue());
    Version = makeLabel(p, QStringLiteral("Version:"), {140, 56, 49, 16}, kAboutFontPixels);
    Label2 = makeLabel(p, QStringLiteral("1.0 (beta)"), {190, 57, 55, 16}, kAboutFontPixels);
    setTextColour(Label2, QPalette::WindowText, pureBlue());
    AuthorCaption = makeLabel(p, QStringLiteral("Author:"), {8, 88, 41, 16}, kAboutFontPixels);
    Label4 = makeLabel(p, QString::fromUtf8(kAuthorName), {53, 89, 63, 16}, kAboutFontPixels);
    setTextColour(Label4, QPalette::WindowText, pureBlue());
    Label5 = makeLabel(p, QStringLiteral("E-Mail:"), {8, 105, 41, 16}, kAboutFontPixels);

    // A line edit lets the user select and copy the address, which a plain label does not. With no
    // frame and the panel's background colour it blends in with the labels around it.
    E_Mail = new QLineEdit(QString::fromUtf8(kContactAddress), p);
    E_Mail->setGeometry(51, 105, 133, 17);
    E_Mail->setFrame(false);
    E_Mail->setFont(programFont(kAboutFontPixels));
    E_Mail->setTextMargins(0, 0, 0, 0);
    {
        QPalette palette = E_Mail->palette();
        palette.setColor(QPalette::Text, pureBlue());
        palette.setColor(QPalette::Base, infoBackground());
        E_Mail->setPalette(palette);
    }

    Label3 = makeLabel(p, QStringLiteral("Home Page:"), {8, 121, 76, 16}, kAboutFontPixels);
    HomePage = makeLink(p, QString::fromUtf8(kHomePageAddress), {88, 121, 134, 16}, false,
                        Qt::PointingHandCursor);
    Comments = makeLabel(p, QStringLiteral("Comments:"), {8, 136, 67, 16}, kAboutFontPixels, false,
                         Wrap::Yes);
    Label7 = makeLink(p, QString::fromUtf8("Прочтите файл ReadMe.txt"), {77, 137, 173, 16}, false,
                      Qt::ArrowCursor);
    // Wrap::Yes skips fitToText, so the row of dashes stays 245 wide whatever it measures. It ends
    // at 8 + 245 = 253, inside the panel's 257.
    Label8 = makeLabel(p, QString(61, u'-'), {8, 152, 245, 13}, kWindowFontPixels, true, Wrap::Yes);
    Label10 =
        makeLabel(p, QStringLiteral("Donate"), {8, 162, 51, 16}, kAboutFontPixels, true, Wrap::Yes);
    Label6 = makeLabel(p, QString::fromUtf8(" - не скупитесь!!! Если прога"), {59, 162, 183, 16},
                       kAboutFontPixels);
    Label9 = makeLabel(p, QString::fromUtf8("понравилась, то вЭлкам сюда:  :))"), {8, 177, 216, 16},
                       kAboutFontPixels);
    Donate = makeLink(p, QString::fromUtf8(kDonationAddress), {8, 193, 239, 16}, true,
                      Qt::PointingHandCursor);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(98, 232, 75, 25);
    // Being the default button covers Enter pressed while E_Mail has the focus; the filter
    // installed below handles Enter on the button itself and consumes the key.
    OKButton->setDefault(true);
    OKButton->setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(OKButton);
    E_Mail->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(OKButton, E_Mail);
    // The dialog is not shown yet; Qt remembers this choice and applies it when the window becomes
    // active.
    OKButton->setFocus();
}

int TAboutBox::showModalCentred() {
    // Blocks in a nested event loop. The result is Accepted after OK, and Rejected after Escape or
    // the title bar's close button.
    return exec();
}

// Centring here rather than in the constructor repeats it at every showing, so a box the user has
// moved is centred again next time.
void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void TAboutBox::HomePageClick() {
    // The label's text is itself the address opened, so changing what is shown changes where the
    // click leads.
    openWithDesktop(HomePage->text());
}

void TAboutBox::DonateClick() {
    openWithDesktop(Donate->text());
}

void TAboutBox::Label7Click() {
    // This label shows a sentence, not a target, so the file's name comes from the constant. No
    // folder is added to it here.
    openWithDesktop(QString::fromUtf8(kReadMeName));
}

void TAboutBox::HomePageMouseMove() {
    if (HomePage->cursor().shape() == Qt::PointingHandCursor) {
        setLinkLook(HomePage, hotLight(), true, true);
    }
}

void TAboutBox::HomePageMouseLeave() {
    setLinkLook(HomePage, pureBlue(), false, false);
}

// There is no cursor test here, as this link is made with the arrow cursor and the test in the
// other two would never pass.
void TAboutBox::Label7MouseMove() {
    setLinkLook(Label7, hotLight(), false, true);
}

void TAboutBox::Label7MouseLeave() {
    setLinkLook(Label7, pureBlue(), false, false);
}

void TAboutBox::DonateMouseMove() {
    if (Donate->cursor().shape() == Qt::PointingHandCursor) {
        setLinkLook(Donate, hotLight(), true, true);
    }
}

void TAboutBox::DonateMouseLeave() {
    // This link is bold at rest too, so leaving it removes just the underline and the highlight
    // colour.
    setLinkLook(Donate, pureBlue(), true, false);
}

}  // namespace vantoro
