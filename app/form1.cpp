#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolTip>
#include <utility>

#include "app/about_box.h"
#include "app/accessible_controls.h"
#include "app/enter_presses_button.h"
#include "app/form_surface.h"
#include "app/list_box.h"
#include "app/paced_text.h"
#include "app/program_look.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/keyboard.h"
#include "state/settings.h"
#include "view/qt/photo_view.h"

namespace vantoro {

namespace {

constexpr char kCaption[] = "Vantoro v1.0 (beta)";
constexpr char kStartPicture[] = "Start_Image.jpg";

constexpr int kHintHidePauseMs = 10000;

// A label's text as the name of the control it labels: without its closing colon.
QString nameFromLabel(const QLabel* label) {
    QString name = label->text().trimmed();
    if (name.endsWith(u':')) name.chop(1);
    return name.trimmed();
}

// A hint's CR is a line break.
QString hintText(const char* text) {
    return QString::fromUtf8(text).replace(u'\r', u'\n');
}

QString textOf(const ControlRow& row) {
    return row.text == nullptr ? QString() : QString::fromUtf8(row.text);
}

// One maker for each kind of control: each makes the control as its row says, on the surface
// (the photo view in the panel, made before it).
void make(QLabel*& label, const ControlRow& row, QWidget* surface, QFrame*) {
    label = new QLabel(textOf(row), surface);
    label->setGeometry(row.geometry);
    label->setFocusPolicy(Qt::NoFocus);
}

void make(QPushButton*& button, const ControlRow& row, QWidget* surface, QFrame*) {
    button = new QPushButton(textOf(row), surface);
    button->setGeometry(row.geometry);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(button);
    switch (row.look) {
        case ControlLook::StartCaption:
            button->setFont(programFont(kStartButtonFontPixels, true));
            setTextColour(button, QPalette::ButtonText, pureRed());
            break;
        case ControlLook::AboutCaption:
            setTextColour(button, QPalette::ButtonText, pureBlue());
            break;
        case ControlLook::Plain:
            break;
    }
}

void make(QLineEdit*& edit, const ControlRow& row, QWidget* surface, QFrame*) {
    edit = new QLineEdit(textOf(row), surface);
    edit->setGeometry(row.geometry);
    edit->setFont(programFont(kWindowFontPixels, true));
    // A disabled counter still has to be read: grey as the system's grey text, not faded out.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
    edit->setPalette(palette);
    edit->setTextMargins(0, 0, 0, 0);
}

void make(QCheckBox*& box, const ControlRow& row, QWidget* surface, QFrame*) {
    box = new QCheckBox(surface);
    box->setGeometry(row.geometry);
    box->setFocusPolicy(Qt::StrongFocus);
}

void make(ListBox*& box, const ControlRow& row, QWidget* surface, QFrame*) {
    box = new ListBox(surface);
    box->setGeometry(row.geometry);
}

// The panel and the photo view take their places with the arrangement (placePanelAsDesigned).
void make(QFrame*& panel, const ControlRow&, QWidget* surface, QFrame*) {
    panel = new QFrame(surface);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    panel->setLineWidth(1);
    panel->setFocusPolicy(Qt::NoFocus);
}

void make(PhotoView*& view, const ControlRow&, QWidget*, QFrame* panel) {
    view = new PhotoView(panel);
}

}  // namespace

TForm1::TForm1() : TForm1(settingsPath()) {}

TForm1::TForm1(std::string settingsFile) : TForm1(settingsFile, ListsReadAhead(settingsFile)) {}

TForm1::TForm1(std::string settingsFile, ListsReadAhead lists)
    : settingsFile_(std::move(settingsFile)), listsReadAhead_(std::move(lists)) {
    installAccessibleControls();
    // The key-state query watches keys from now on, not only from its first query.
    ApplicationKeyboard::instance();
    buildControls();
    wireHandlers();
    runHandler([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setFont(programFont(kWindowFontPixels));
    // The list boxes draw in this font: the lists being read are measured in it meanwhile.
    listsReadAhead_.measureIn(ListBox::drawingFont(font()));
    setWindowTitle(QString::fromUtf8(kCaption));
    // Caption and close button only: no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    move(213, 119);
    setWindowIcon(programIcon());
    setFocusPolicy(Qt::NoFocus);

    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroller_->setGeometry(rect());
    surface_ = new FormSurface;
    surface_->setFixedSize(kClientWidth, kClientHeight);
    scroller_->setWidget(surface_);
    surface_->installEventFilter(this);
    setWindowColor(false);

    // Labels first: they lie beneath every other control.
    for (const bool labels : {true, false}) {
        for (const ControlRow& row : kForm1Controls) {
            if (std::holds_alternative<QLabel * Form1Controls::*>(row.slot) != labels) continue;
            std::visit([&](auto member) { make(this->*member, row, surface_, Panel1); }, row.slot);
            control(row)->setObjectName(QLatin1String(row.name));
        }
    }
    placePanelAsDesigned();
    for (Counter which : {Counter::Unviewed, Counter::Viewed, Counter::ShownThisRun})
        counterTexts_[static_cast<size_t>(which)] = new PacedText(counter(which));

    nameControls();

    // Each counter passes on the hint of the carrier beneath it.
    const auto roles = controlRoles();
    for (const ControlRole& role : roles) {
        if (!role.counter) continue;
        for (const ControlRow& row : kForm1Controls) {
            if (row.labelRole != LabelRole::HintCarrier ||
                control(*form1ControlRow(row.labelFor)) != role.control)
                continue;
            control(row)->lower();
            role.control->installEventFilter(this);
        }
    }

    // Disabled counters are skipped by the focus chain.
    for (size_t i = 1; i < roles.size(); ++i) setTabOrder(roles[i - 1].control, roles[i].control);
    updateControls();
}

QWidget* TForm1::control(const ControlRow& row) const {
    return std::visit([this](auto member) -> QWidget* { return this->*member; }, row.slot);
}

void TForm1::nameControls() {
    // Buttons are named by their captions, labels by their text. An edit box is named by the label
    // before it, which a screen reader also gives as its label; the delay box's unit describes it.
    // The rest is named by its row.
    for (const ControlRow& row : kForm1Controls) {
        if (row.accessibleName != nullptr)
            control(row)->setAccessibleName(QString::fromUtf8(row.accessibleName));
        if (row.labelFor == nullptr) continue;
        auto* label = static_cast<QLabel*>(control(row));
        QWidget* labelled = control(*form1ControlRow(row.labelFor));
        switch (row.labelRole) {
            case LabelRole::Caption:
                label->setBuddy(labelled);
                labelled->setAccessibleName(nameFromLabel(label));
                break;
            case LabelRole::Unit:
                labelled->setAccessibleDescription(label->text());
                break;
            case LabelRole::HintCarrier:  // described by the hint, once it is set
            case LabelRole::None:
                break;
        }
    }
}

std::array<TForm1::ControlRole, kForm1TabStops> TForm1::controlRoles() const {
    std::array<ControlRole, kForm1TabStops> roles{};
    for (const ControlRow& row : kForm1Controls) {
        if (row.tab < 0) continue;
        roles[static_cast<size_t>(row.tab)] = {control(row), row.fullView, row.lockedDuringScan,
                                               row.counter};
    }
    return roles;
}

void TForm1::updateControls() {
    // Previews, scrolling and the viewed option stay available during a scan.
    for (const ControlRole& role : controlRoles()) {
        const bool enabled = !role.counter && !(role.lockedDuringScan && scanRunning_);
        // A control locked while it holds the focus keeps it, so that the user's place in the
        // window survives a scan. Qt would pass the focus on to the next control (the delay box,
        // with the start button locked too), so the window holds the keyboard meanwhile and the
        // control has the focus back when it is unlocked.
        if (!enabled && role.control->isEnabled() && focusWidget() == role.control) {
            lockedFocus_ = role.control;
            setFocus(Qt::OtherFocusReason);
        }
        role.control->setEnabled(enabled);
    }
    if (lockedFocus_ != nullptr && lockedFocus_->isEnabled()) {
        QWidget* control = std::exchange(lockedFocus_, nullptr);
        // Unless the user has put the focus on another control meanwhile.
        if (focusWidget() == nullptr || focusWidget() == this)
            control->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::setScanRunning(bool running) {
    scanRunning_ = running;
    for (PacedText* text : counterTexts_) text->setPaced(running);
    updateControls();
}

ListBox& TForm1::listBox(ListSide side) const {
    return *(side == ListSide::Unviewed ? List_Unviewed_Photos : List_Viewed_Photos);
}

QCheckBox* TForm1::listOption(ListSide side) const {
    return side == ListSide::Unviewed ? CheckBox1 : CheckBox2;
}

TForm1::Handler TForm1::listOptionClick(ListSide side) const {
    return side == ListSide::Unviewed ? &TForm1::CheckBox1Click : &TForm1::CheckBox2Click;
}

QLineEdit* TForm1::counter(Counter which) const {
    switch (which) {
        case Counter::Unviewed:
            return Edit1;
        case Counter::Viewed:
            return Edit2;
        case Counter::ShownThisRun:
            break;
    }
    return Edit3;
}

void TForm1::loadPhoto(const std::string& path) {
    My_Fotka->showPhoto(path);
}

void TForm1::useBoxFilter() {
    My_Fotka->useBoxFilter();
}

std::string TForm1::counterText(Counter which) const {
    return counterTexts_[static_cast<size_t>(which)]->text().toStdString();
}

void TForm1::setCounterText(Counter which, const std::string& text) {
    counterTexts_[static_cast<size_t>(which)]->set(QString::fromStdString(text));
}

std::string TForm1::delayText() const {
    return Zaderjka->text().toStdString();
}

bool TForm1::isListShown(ListSide side) const {
    return listOption(side)->isChecked();
}

void TForm1::tickListOption(ListSide side) {
    setCheckedAsProgram(listOption(side), true, listOptionClick(side));
}

void TForm1::wireHandlers() {
    connect(AddPhotos, &QPushButton::clicked, this, [this] { dispatch(&TForm1::AddPhotosClick); });
    connect(MyStart, &QPushButton::clicked, this, [this] { dispatch(&TForm1::BitBtn1Click); });
    connect(DelStatistik, &QPushButton::clicked, this,
            [this] { dispatch(&TForm1::DelStatistikClick); });
    connect(Knopka_About, &QPushButton::clicked, this,
            [this] { dispatch(&TForm1::Knopka_AboutClick); });
    // textChanged fires for the program's changes as well as the user's.
    connect(Zaderjka, &QLineEdit::textChanged, this, [this] { dispatch(&TForm1::ZaderjkaChange); });
    // toggled fires only when the state really changes, by the user or by the program.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { dispatch(&TForm1::CheckBox1Click); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { dispatch(&TForm1::CheckBox2Click); });
    connect(List_Unviewed_Photos, &ListBox::userSelected, this,
            [this] { dispatch(&TForm1::List_Unviewed_PhotosClick); });
    connect(List_Viewed_Photos, &ListBox::userSelected, this,
            [this] { dispatch(&TForm1::List_Viewed_PhotosClick); });
    connect(List_Unviewed_Photos, &ListBox::keyWentDown, this, [this](KeyDown press) {
        runHandler([this, press] { List_Unviewed_PhotosKeyDown(press); });
    });
    connect(List_Viewed_Photos, &ListBox::keyWentDown, this, [this](KeyDown press) {
        runHandler([this, press] { List_Viewed_PhotosKeyDown(press); });
    });
    for (ListBox* box : {List_Unviewed_Photos, List_Viewed_Photos}) {
        connect(box, &ListBox::focusTaken, this, [this] { forgetDeletePressedElsewhere(); });
    }
    connect(My_Fotka, &PhotoView::doubleClicked, this,
            [this] { dispatch(&TForm1::My_FotkaDblClick); });
}

void TForm1::dispatch(Handler handler) {
    runHandler([this, handler] { (this->*handler)(); });
}

void TForm1::setTextAsProgram(QLineEdit* edit, const QString& text, Handler handler) {
    if (edit->text() == text) return;
    {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
    (this->*handler)();
}

void TForm1::setCheckedAsProgram(QCheckBox* box, bool checked, Handler handler) {
    if (box->isChecked() == checked) return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    (this->*handler)();
}

void TForm1::FormCreate() {
    // Whichever way this ends, the reads are over and their lists given back when it returns.
    ListsReadAhead lists = std::move(listsReadAhead_);
    const Settings settings(settingsFile_);

    const int32_t delay = settings.read(kDelaySetting);
    setTextAsProgram(Zaderjka, QString::number(delay), &TForm1::ZaderjkaChange);

    state_.SavedTop = settings.read(kTopSetting);
    state_.SavedLeft = settings.read(kLeftSetting);
    move(state_.SavedLeft, state_.SavedTop);

    state_.PauseKeyMode = false;
    state_.FullViewMode = false;

    My_Fotka->showPhoto(kStartPicture);
    My_Fotka->useBoxFilter();

    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Zaderjka}) CenterEditText(edit);

    // Both lists are members, so they exist (empty) whatever step fails; a failed load leaves its
    // list empty.
    state_.UnviewedList.clear();
    state_.ViewedList.clear();
    lists.takeInto(state_.UnviewedList, state_.ViewedList);
    // What the reading threads measured is the boxes' to keep, for when they show these lists.
    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        if (const auto widest = lists.widestOf(side)) {
            listBox(side).knowWidest(listOf(state_, side).entries(), widest->font, widest->pixels);
        }
    }

    setCounterText(Counter::Unviewed, std::to_string(state_.UnviewedList.count()));
    setCounterText(Counter::Viewed, std::to_string(state_.ViewedList.count()));

    for (ListSide side : {ListSide::Unviewed, ListSide::Viewed}) {
        const bool shown = settings.read(listShownSetting(side));
        setCheckedAsProgram(listOption(side), shown, listOptionClick(side));
    }

    for (const ControlRow& row : kForm1Controls) {
        if (row.hint == nullptr) continue;
        control(row)->setToolTip(hintText(row.hint));
        // A screen reader reads a counter's hint with it (the check boxes' hints are their
        // tooltips).
        if (row.labelRole == LabelRole::HintCarrier)
            control(*form1ControlRow(row.labelFor))->setAccessibleDescription(hintText(row.hint));
    }

    setHintHidePause(kHintHidePauseMs);
}

void TForm1::setHintHidePause(int ms) {
    hintHidePauseMs_ = ms;
    // The counters show their carriers' hints themselves (eventFilter), for as long.
    for (const ControlRow& row : kForm1Controls) {
        if (row.hint != nullptr && row.labelRole != LabelRole::HintCarrier)
            control(row)->setToolTipDuration(ms);
    }
}

void TForm1::FormClose() {
    Settings settings(settingsFile_);
    settings.write(kTopSetting, y());
    settings.write(kLeftSetting, x());
}

void TForm1::ZaderjkaChange() {
    Settings(settingsFile_).writeText(kDelaySetting, Zaderjka->text().toStdString());
}

void TForm1::CenterEditText(QLineEdit* edit) {
    edit->setAlignment((edit->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter);
}

void TForm1::Knopka_AboutClick() {
    if (aboutBox_ != nullptr && !dialogsCancelledForEnd()) aboutBox_->showModalCentred();
}

void TForm1::CheckBox1Click() {
    checkBoxClick(ListSide::Unviewed);
}

void TForm1::CheckBox2Click() {
    checkBoxClick(ListSide::Viewed);
}

void TForm1::checkBoxClick(ListSide side) {
    const bool ticked = listOption(side)->isChecked();
    Settings(settingsFile_).write(listShownSetting(side), ticked);
    ListBox& box = listBox(side);
    if (ticked) {
        box.fillFrom(listOf(state_, side).entries());
        FitListExtent(side);
    } else {
        box.clearEntries();
    }
}

TForm1::LongLoopGuard::LongLoopGuard(TForm1& form) : form_(form) {
    ++form_.longLoops_;
}

TForm1::LongLoopGuard::~LongLoopGuard() {
    if (--form_.longLoops_ == 0 && form_.closeRequested_) {
        form_.closingAfterLoop_ = true;
        // The handler that ran the loop returns first; then the window closes.
        QMetaObject::invokeMethod(&form_, &QWidget::close, Qt::QueuedConnection);
    }
}

void TForm1::closeForTheSystem() {
    cancelDialogsForEnd();
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (closingAfterLoop_) {
        // The position was stored when the close was asked for.
        event->accept();
        return;
    }
    runHandler([this] { FormClose(); });
    if (longLoops_ > 0) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    // A settings file that cannot be written must not keep the user from closing: the error has
    // been shown, and the window closes all the same.
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A disabled counter shows the hint of the carrier label beneath it, and only over the
        // carrier's own area at the counter's top-left corner.
        for (const ControlRow& row : kForm1Controls) {
            if (row.labelRole != LabelRole::HintCarrier) continue;
            QWidget* counter = control(*form1ControlRow(row.labelFor));
            if (watched != counter) continue;
            const QWidget* carrier = control(row);
            auto* help = static_cast<QHelpEvent*>(event);
            const QRect area(QPoint(0, 0), carrier->size());
            if (area.contains(help->pos()) && !carrier->toolTip().isEmpty()) {
                QToolTip::showText(help->globalPos(), carrier->toolTip(), counter, area,
                                   hintHidePauseMs_);
            } else {
                QToolTip::hideText();
            }
            return true;
        }
    }
    if (watched == surface_ && event->type() == QEvent::Resize && fullScreen_) {
        fillWithPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (scroller_ != nullptr) scroller_->setGeometry(rect());
}

}  // namespace vantoro
