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

constexpr char kListOptionHint[] =
    "Поставьте галку, чтобы видеть список фоток.\rНо это может немного замедлить загрузку "
    "программы.";
constexpr char kUnviewedCounterHint[] =
    "Здесь отображается, сколько вам\rеще предстоит посмотреть фоток.";
constexpr char kViewedCounterHint[] =
    "Здесь отображается, сколько вы\r уже посмотрели фоток за все время.";
constexpr char kShownCounterHint[] =
    "Здесь отображается, сколько вы посмотрели\rфоток с момента текущего запуска программы.";

constexpr int kHintHidePauseMs = 10000;

// What a screen reader calls the controls that no caption or label on screen names: the list
// boxes and their options, each after the list it shows, and the photo view.
constexpr char kUnviewedBoxName[] = "Список не просмотренных фоток";
constexpr char kViewedBoxName[] = "Список просмотренных фоток";
constexpr char kUnviewedOptionName[] = "Показывать список не просмотренных фоток";
constexpr char kViewedOptionName[] = "Показывать список просмотренных фоток";
constexpr char kPhotoViewName[] = "Фотка";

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

QLabel* makeLabel(QWidget* parent, const char* text, QRect geometry) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* text, QRect geometry) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(button);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, QRect geometry) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setGeometry(geometry);
    edit->setFont(programFont(kWindowFontPixels, true));
    // A disabled counter still has to be read: grey as the system's grey text, not faded out.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
    edit->setPalette(palette);
    edit->setTextMargins(0, 0, 0, 0);
    return edit;
}

QCheckBox* makeCheckBox(QWidget* parent, QRect geometry) {
    auto* box = new QCheckBox(parent);
    box->setGeometry(geometry);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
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
    QWidget* s = surface_;
    Label1 = makeLabel(s, "Задержка:", {468, 13, 54, 13});
    Label4 = makeLabel(s, "сек.", {548, 13, 21, 13});
    Label2 = makeLabel(s, "Не просмотренных фоток:", {50, 380, 134, 13});
    Label1_1 = makeLabel(s, "", {186, 376, 44, 13});
    Label5 = makeLabel(s, "Просмотренно сейчас:", {262, 380, 116, 13});
    Label3_3 = makeLabel(s, "", {380, 376, 44, 13});
    Label3 = makeLabel(s, "Просмотренных фоток:", {632, 380, 119, 13});
    Label2_2 = makeLabel(s, "", {753, 376, 44, 13});

    AddPhotos = makeButton(s, "Добавить фотки к просмотру", {34, 8, 177, 25});
    MyStart = makeButton(s, "СТАРТ", {350, 8, 104, 25});
    MyStart->setFont(programFont(kStartButtonFontPixels, true));
    setTextColour(MyStart, QPalette::ButtonText, pureRed());
    Zaderjka = makeEdit(s, {523, 10, 25, 21});
    DelStatistik = makeButton(s, "Удалить статистику просмотров", {600, 8, 177, 25});
    List_Unviewed_Photos = new ListBox(s);
    List_Unviewed_Photos->setGeometry(5, 40, 230, 330);
    Panel1 = new QFrame(s);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setFocusPolicy(Qt::NoFocus);
    My_Fotka = new PhotoView(Panel1);
    List_Viewed_Photos = new ListBox(s);
    List_Viewed_Photos->setGeometry(573, 40, 230, 330);
    CheckBox1 = makeCheckBox(s, {8, 376, 33, 17});
    Edit1 = makeEdit(s, {186, 376, 49, 21});
    Edit3 = makeEdit(s, {380, 376, 49, 21});
    Knopka_About = makeButton(s, "О программе", {459, 375, 80, 21});
    setTextColour(Knopka_About, QPalette::ButtonText, pureBlue());
    CheckBox2 = makeCheckBox(s, {576, 376, 33, 17});
    Edit2 = makeEdit(s, {753, 376, 49, 21});
    placePanelAsDesigned();
    for (Counter which : {Counter::Unviewed, Counter::Viewed, Counter::ShownThisRun})
        counterTexts_[static_cast<size_t>(which)] = new PacedText(counter(which));

    const std::pair<QWidget*, const char*> designNames[] = {
        {AddPhotos, "AddPhotos"},
        {MyStart, "MyStart"},
        {Label1, "Label1"},
        {Zaderjka, "Zaderjka"},
        {Label4, "Label4"},
        {DelStatistik, "DelStatistik"},
        {List_Unviewed_Photos, "List_Unviewed_Photos"},
        {Panel1, "Panel1"},
        {My_Fotka, "My_Fotka"},
        {List_Viewed_Photos, "List_Viewed_Photos"},
        {CheckBox1, "CheckBox1"},
        {Label2, "Label2"},
        {Edit1, "Edit1"},
        {Label1_1, "Label1_1"},
        {Label5, "Label5"},
        {Edit3, "Edit3"},
        {Label3_3, "Label3_3"},
        {Knopka_About, "Knopka_About"},
        {CheckBox2, "CheckBox2"},
        {Label3, "Label3"},
        {Edit2, "Edit2"},
        {Label2_2, "Label2_2"},
    };
    for (const auto& [control, name] : designNames) control->setObjectName(QLatin1String(name));

    nameControls();

    for (QLabel* carrier : {Label1_1, Label2_2, Label3_3}) carrier->lower();
    for (QLineEdit* counter : {Edit1, Edit2, Edit3}) counter->installEventFilter(this);
    for (QWidget* hinted : std::initializer_list<QWidget*>{CheckBox1, CheckBox2}) {
        hinted->setToolTipDuration(hintHidePauseMs_);
    }

    // Disabled counters are skipped by the focus chain.
    const auto roles = controlRoles();
    for (size_t i = 1; i < roles.size(); ++i) setTabOrder(roles[i - 1].control, roles[i].control);
    updateControls();
}

void TForm1::nameControls() {
    // Buttons are named by their captions, labels by their text. An edit box is named by the label
    // before it, which a screen reader also gives as its label; the delay box's unit describes it.
    const std::pair<QLabel*, QLineEdit*> labelled[] = {
        {Label1, Zaderjka}, {Label2, Edit1}, {Label3, Edit2}, {Label5, Edit3}};
    for (const auto& [label, edit] : labelled) {
        label->setBuddy(edit);
        edit->setAccessibleName(nameFromLabel(label));
    }
    Zaderjka->setAccessibleDescription(Label4->text());
    List_Unviewed_Photos->setAccessibleName(QString::fromUtf8(kUnviewedBoxName));
    List_Viewed_Photos->setAccessibleName(QString::fromUtf8(kViewedBoxName));
    CheckBox1->setAccessibleName(QString::fromUtf8(kUnviewedOptionName));
    CheckBox2->setAccessibleName(QString::fromUtf8(kViewedOptionName));
    My_Fotka->setAccessibleName(QString::fromUtf8(kPhotoViewName));
}

std::array<TForm1::ControlRole, 13> TForm1::controlRoles() const {
    using enum FullViewHide;
    return {{
        // control, full screen, locked during a scan, counter
        {AddPhotos, Last, true, false},
        {MyStart, Last, true, false},
        {Zaderjka, Last, false, false},
        {DelStatistik, Last, true, false},
        {Edit1, Last, false, true},
        {Edit2, Last, false, true},
        {List_Unviewed_Photos, First, false, false},
        {Panel1, Never, false, false},
        {List_Viewed_Photos, First, false, false},
        {CheckBox1, First, true, false},
        {Knopka_About, First, false, false},
        {CheckBox2, First, false, false},
        {Edit3, Last, false, true},
    }};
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
    My_Fotka->loadPhotoByPath(path);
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

    My_Fotka->loadPhotoByPath(kStartPicture);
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

    CheckBox1->setToolTip(hintText(kListOptionHint));
    CheckBox2->setToolTip(hintText(kListOptionHint));
    Label1_1->setToolTip(hintText(kUnviewedCounterHint));
    Label2_2->setToolTip(hintText(kViewedCounterHint));
    Label3_3->setToolTip(hintText(kShownCounterHint));
    // A screen reader reads a counter's hint with it (the check boxes' hints are their tooltips).
    Edit1->setAccessibleDescription(Label1_1->toolTip());
    Edit2->setAccessibleDescription(Label2_2->toolTip());
    Edit3->setAccessibleDescription(Label3_3->toolTip());

    hintHidePauseMs_ = kHintHidePauseMs;
    for (QWidget* hinted : std::initializer_list<QWidget*>{CheckBox1, CheckBox2}) {
        hinted->setToolTipDuration(hintHidePauseMs_);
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
        const std::pair<QLineEdit*, QLabel*> carriers[] = {
            {Edit1, Label1_1}, {Edit2, Label2_2}, {Edit3, Label3_3}};
        for (const auto& [counter, carrier] : carriers) {
            if (watched != counter) continue;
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
