#pragma once
// The about box: program name, version, author and three links (home page, read-me, donation page).
// Made hidden once at program start and shown modally on demand; it keeps its state between
// openings.

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantoro {

class LinkLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    static constexpr char kHomePageAddress[] = "https://example.org/";
    static constexpr char kDonationAddress[] = "https://example.org/donate";
    static constexpr char kContactAddress[] = "vantoro@example.org";
    static constexpr char kAuthorName[] = "Vantoro team";
    static constexpr char kReadMeName[] = "ReadMe.txt";

    explicit TAboutBox(QWidget* parent = nullptr);

    // Shows the box modally, centred on the screen; returns when it closes.
    int showModalCentred();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* AuthorCaption = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* E_Mail = nullptr;
    QLabel* Label3 = nullptr;
    LinkLabel* HomePage = nullptr;
    QLabel* Comments = nullptr;
    LinkLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label9 = nullptr;
    LinkLabel* Donate = nullptr;
    QPushButton* OKButton = nullptr;

    void HomePageClick();
    void DonateClick();
    void Label7Click();
    void HomePageMouseMove();
    void HomePageMouseLeave();
    void Label7MouseMove();
    void Label7MouseLeave();
    void DonateMouseMove();
    void DonateMouseLeave();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
};

}  // namespace vantoro
