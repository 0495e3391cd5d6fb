#pragma once
// The main window's controls in one table. Each row says everything the window and its tests need
// of one control: its designed name (also its object name), which member holds it (and so its
// kind), where it lies, what it shows, its look, its place in the tab order, what the arrangements
// and a scan do with it, and what a screen reader calls it. The window builds its controls from
// the table (app/form1.cpp), arranges, locks and names them by it (app/form1_layouts.cpp,
// app/accessible_controls.cpp), and its tests find them by it (tests/app/form_controls.*).
//
// A new control is a member of Form1Controls and a row of kForm1Controls; the compiler checks that
// every member has exactly one row.

#include <QRect>
#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantoro {

class ListBox;
class PhotoView;

// The controls, named as designed.
struct Form1Controls {
    QPushButton* AddPhotos = nullptr;         // "add photos": asks for a folder and scans it
    QPushButton* MyStart = nullptr;           // "start": runs the show
    QLabel* Label1 = nullptr;                 // caption of the delay box
    QLineEdit* Zaderjka = nullptr;            // the delay box: seconds each photo stays on screen
    QLabel* Label4 = nullptr;                 // unit after the delay box ("sec.")
    QPushButton* DelStatistik = nullptr;      // "clear statistics": empties both lists
    ListBox* List_Unviewed_Photos = nullptr;  // the unviewed side's list box
    QFrame* Panel1 = nullptr;                 // the frame around the photo; fills the full screen
    PhotoView* My_Fotka = nullptr;            // the photo view inside Panel1
    ListBox* List_Viewed_Photos = nullptr;    // the viewed side's list box
    QCheckBox* CheckBox1 = nullptr;  // the unviewed side's option: show its list in its box
    QLabel* Label2 = nullptr;        // caption of the unviewed counter
    QLineEdit* Edit1 = nullptr;      // the unviewed counter: photos not seen yet
    QLabel* Label1_1 = nullptr;      // hint carrier beneath Edit1 (a disabled box shows no hint)
    QLabel* Label5 = nullptr;        // caption of the shown-this-run counter
    QLineEdit* Edit3 = nullptr;      // the shown-this-run counter: photos shown since start-up
    QLabel* Label3_3 = nullptr;      // hint carrier beneath Edit3
    QPushButton* Knopka_About = nullptr;  // "about": opens the about box
    QCheckBox* CheckBox2 = nullptr;       // the viewed side's option: show its list in its box
    QLabel* Label3 = nullptr;             // caption of the viewed counter
    QLineEdit* Edit2 = nullptr;           // the viewed counter: photos seen over all shows
    QLabel* Label2_2 = nullptr;           // hint carrier beneath Edit2
};

// Which member holds a control; its type is the control's kind.
using ControlSlot = std::variant<QPushButton * Form1Controls::*, QLabel * Form1Controls::*,
                                 QLineEdit * Form1Controls::*, ListBox * Form1Controls::*,
                                 QFrame * Form1Controls::*, PhotoView * Form1Controls::*,
                                 QCheckBox * Form1Controls::*>;

// A control's look beyond its kind's (edit boxes are bold, the rest in the window font).
enum class ControlLook { Plain, StartCaption, AboutCaption };

// When the full view hides a control: with the lists, before the window goes full screen, or with
// the commands, after it. A show hides every hidden control before.
enum class FullViewHide { Never, First, Last };

// What a label is to the control it is for.
enum class LabelRole {
    None,
    Caption,      // names it; a screen reader gives it as the control's name
    Unit,         // describes it
    HintCarrier,  // lies beneath it and carries its hint (a disabled box shows none)
};

// The hints, as written; a CR is a line break. They are set at the end of the window's creation.
inline constexpr char kListOptionHint[] =
    "Поставьте галку, чтобы видеть список фоток.\rНо это может немного замедлить загрузку "
    "программы.";
inline constexpr char kUnviewedCounterHint[] =
    "Здесь отображается, сколько вам\rеще предстоит посмотреть фоток.";
inline constexpr char kViewedCounterHint[] =
    "Здесь отображается, сколько вы\r уже посмотрели фоток за все время.";
inline constexpr char kShownCounterHint[] =
    "Здесь отображается, сколько вы посмотрели\rфоток с момента текущего запуска программы.";

struct ControlRow {
    const char* name;
    ControlSlot slot;
    // Client pixels of the form surface; the photo view's are inside the panel. The panel and the
    // photo view take these in the normal arrangement and fill the screen in the full-screen one.
    QRect geometry;
    const char* text = nullptr;  // caption or text (UTF-8); none when null
    ControlLook look = ControlLook::Plain;
    int tab = -1;  // place in the tab order; -1 for a control that never takes the focus
    FullViewHide fullView = FullViewHide::Never;
    bool lockedDuringScan = false;  // disabled while a scan runs
    bool counter = false;           // shows a number and is never enabled
    // A label: the control it is for, and what it is to it.
    const char* labelFor = nullptr;
    LabelRole labelRole = LabelRole::None;
    // What a screen reader calls a control that no caption or label on screen names.
    const char* accessibleName = nullptr;
    const char* hint = nullptr;  // set at the end of the window's creation
};

// In the designed order; labels are made first all the same, so that they lie beneath the rest.
inline constexpr std::array<ControlRow, 22> kForm1Controls{{
    {.name = "AddPhotos",
     .slot = &Form1Controls::AddPhotos,
     .geometry = {34, 8, 177, 25},
     .text = "Добавить фотки к просмотру",
     .tab = 0,
     .fullView = FullViewHide::Last,
     .lockedDuringScan = true},
    {.name = "MyStart",
     .slot = &Form1Controls::MyStart,
     .geometry = {350, 8, 104, 25},
     .text = "СТАРТ",
     .look = ControlLook::StartCaption,
     .tab = 1,
     .fullView = FullViewHide::Last,
     .lockedDuringScan = true},
    {.name = "Label1",
     .slot = &Form1Controls::Label1,
     .geometry = {468, 13, 54, 13},
     .text = "Задержка:",
     .labelFor = "Zaderjka",
     .labelRole = LabelRole::Caption},
    {.name = "Zaderjka",
     .slot = &Form1Controls::Zaderjka,
     .geometry = {523, 10, 25, 21},
     .text = "0",
     .tab = 2,
     .fullView = FullViewHide::Last},
    {.name = "Label4",
     .slot = &Form1Controls::Label4,
     .geometry = {548, 13, 21, 13},
     .text = "сек.",
     .labelFor = "Zaderjka",
     .labelRole = LabelRole::Unit},
    {.name = "DelStatistik",
     .slot = &Form1Controls::DelStatistik,
     .geometry = {600, 8, 177, 25},
     .text = "Удалить статистику просмотров",
     .tab = 3,
     .fullView = FullViewHide::Last,
     .lockedDuringScan = true},
    {.name = "List_Unviewed_Photos",
     .slot = &Form1Controls::List_Unviewed_Photos,
     .geometry = {5, 40, 230, 330},
     .tab = 6,
     .fullView = FullViewHide::First,
     .accessibleName = "Список не просмотренных фоток"},
    {.name = "Panel1", .slot = &Form1Controls::Panel1, .geometry = {239, 40, 330, 330}, .tab = 7},
    {.name = "My_Fotka",
     .slot = &Form1Controls::My_Fotka,
     .geometry = {5, 5, 317, 317},
     .accessibleName = "Фотка"},
    {.name = "List_Viewed_Photos",
     .slot = &Form1Controls::List_Viewed_Photos,
     .geometry = {573, 40, 230, 330},
     .tab = 8,
     .fullView = FullViewHide::First,
     .accessibleName = "Список просмотренных фоток"},
    {.name = "CheckBox1",
     .slot = &Form1Controls::CheckBox1,
     .geometry = {8, 376, 33, 17},
     .tab = 9,
     .fullView = FullViewHide::First,
     .lockedDuringScan = true,
     .accessibleName = "Показывать список не просмотренных фоток",
     .hint = kListOptionHint},
    {.name = "Label2",
     .slot = &Form1Controls::Label2,
     .geometry = {50, 380, 134, 13},
     .text = "Не просмотренных фоток:",
     .labelFor = "Edit1",
     .labelRole = LabelRole::Caption},
    {.name = "Edit1",
     .slot = &Form1Controls::Edit1,
     .geometry = {186, 376, 49, 21},
     .text = "0",
     .tab = 4,
     .fullView = FullViewHide::Last,
     .counter = true},
    {.name = "Label1_1",
     .slot = &Form1Controls::Label1_1,
     .geometry = {186, 376, 44, 13},
     .text = "",
     .labelFor = "Edit1",
     .labelRole = LabelRole::HintCarrier,
     .hint = kUnviewedCounterHint},
    {.name = "Label5",
     .slot = &Form1Controls::Label5,
     .geometry = {262, 380, 116, 13},
     .text = "Просмотренно сейчас:",
     .labelFor = "Edit3",
     .labelRole = LabelRole::Caption},
    {.name = "Edit3",
     .slot = &Form1Controls::Edit3,
     .geometry = {380, 376, 49, 21},
     .text = "0",
     .tab = 12,
     .fullView = FullViewHide::Last,
     .counter = true},
    {.name = "Label3_3",
     .slot = &Form1Controls::Label3_3,
     .geometry = {380, 376, 44, 13},
     .text = "",
     .labelFor = "Edit3",
     .labelRole = LabelRole::HintCarrier,
     .hint = kShownCounterHint},
    {.name = "Knopka_About",
     .slot = &Form1Controls::Knopka_About,
     .geometry = {459, 375, 80, 21},
     .text = "О программе",
     .look = ControlLook::AboutCaption,
     .tab = 10,
     .fullView = FullViewHide::First},
    {.name = "CheckBox2",
     .slot = &Form1Controls::CheckBox2,
     .geometry = {576, 376, 33, 17},
     .tab = 11,
     .fullView = FullViewHide::First,
     .accessibleName = "Показывать список просмотренных фоток",
     .hint = kListOptionHint},
    {.name = "Label3",
     .slot = &Form1Controls::Label3,
     .geometry = {632, 380, 119, 13},
     .text = "Просмотренных фоток:",
     .labelFor = "Edit2",
     .labelRole = LabelRole::Caption},
    {.name = "Edit2",
     .slot = &Form1Controls::Edit2,
     .geometry = {753, 376, 49, 21},
     .text = "0",
     .tab = 5,
     .fullView = FullViewHide::Last,
     .counter = true},
    {.name = "Label2_2",
     .slot = &Form1Controls::Label2_2,
     .geometry = {753, 376, 44, 13},
     .text = "",
     .labelFor = "Edit2",
     .labelRole = LabelRole::HintCarrier,
     .hint = kViewedCounterHint},
}};

// The row of the control named so; null when there is none.
constexpr const ControlRow* form1ControlRow(std::string_view name) {
    for (const ControlRow& row : kForm1Controls) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// The number of controls that take the focus, and so of places in the tab order.
constexpr std::size_t kForm1TabStops = [] {
    std::size_t stops = 0;
    for (const ControlRow& row : kForm1Controls) stops += row.tab >= 0 ? 1 : 0;
    return stops;
}();

namespace form1_table_checks {

// Every member of Form1Controls has one row, and every row a member of its own.
static_assert(sizeof(Form1Controls) == kForm1Controls.size() * sizeof(void*),
              "each member of Form1Controls needs a row in kForm1Controls");
constexpr bool eachRowHasItsOwnMember() {
    for (std::size_t i = 0; i < kForm1Controls.size(); ++i) {
        for (std::size_t j = i + 1; j < kForm1Controls.size(); ++j) {
            if (kForm1Controls[i].slot == kForm1Controls[j].slot) return false;
            if (std::string_view(kForm1Controls[i].name) == kForm1Controls[j].name) return false;
        }
    }
    return true;
}
static_assert(eachRowHasItsOwnMember(), "two rows of kForm1Controls name one control");
// The places in the tab order are 0, 1, ... with none left out or taken twice.
constexpr bool tabOrderIsWhole() {
    for (int place = 0; place < static_cast<int>(kForm1TabStops); ++place) {
        int holders = 0;
        for (const ControlRow& row : kForm1Controls) holders += row.tab == place ? 1 : 0;
        if (holders != 1) return false;
    }
    return true;
}
static_assert(tabOrderIsWhole(), "the tab order of kForm1Controls has a gap or a place twice");
// A label's control is in the table.
constexpr bool labelsNameTheirControls() {
    for (const ControlRow& row : kForm1Controls) {
        if ((row.labelFor == nullptr) != (row.labelRole == LabelRole::None)) return false;
        if (row.labelFor != nullptr && form1ControlRow(row.labelFor) == nullptr) return false;
    }
    return true;
}
static_assert(labelsNameTheirControls(), "a label of kForm1Controls is for no control");

}  // namespace form1_table_checks

}  // namespace vantoro
