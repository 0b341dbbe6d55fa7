#include "packages/openexistingbid.h"

#include <array>

#include <QFont>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/app.h"
#include "disk/files.h"
#include "model/packagenames.h"
#include "packages/packagecommands.h"
#include "packages/packagescan.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plist/plistwidgets.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/textvalue.h"
#include "webbid/newbid.h"
#include "webbid/webbidrules.h"
#include "widgets/messages.h"

namespace {

// Places of the controls on the window, in pixels.
constexpr QRect kGroupBox3{261, 17, 115, 90};
constexpr QRect kCaptain{276, 43, 80, 20};
constexpr QRect kFirstOfficer{276, 70, 89, 20};
constexpr QRect kGroupBox4{25, 17, 132, 318};
constexpr int kMonthLeft = 38;
constexpr std::array<int, 12> kMonthTops{44, 68, 91, 113, 135, 158, 182, 205, 228, 251, 274, 298};
// Wider than the design's 80 for the longer month names: in this
// platform's font "November" needs more, and the box has room.
constexpr int kMonthWidth = 92;
constexpr int kButtonHeight = 20;
constexpr QRect kGroupBox1{261, 128, 115, 90};
constexpr QRect kMonthly{276, 158, 80, 20};
constexpr QRect kSecondRound{276, 185, 89, 20};
constexpr QRect kOK{293, 313, 69, 20};
constexpr QRect kCancel{197, 313, 69, 20};
constexpr QRect kGroupBox2{167, 17, 85, 205};
constexpr QRect kListBox1{171, 37, 77, 176};
constexpr int kTextSize = 12;

const QString kSettingsEntry = QStringLiteral("OpenExistingBid Window");

QPointer<OpenExistingBid> &slot()
{
    static QPointer<OpenExistingBid> dialog;
    return dialog;
}

// Names a control and puts it at its place on the window, given in window
// coordinates whatever box holds it.
template <typename W> W *placed(W *control, const QString &name, const QRect &onWindow)
{
    control->setObjectName(name);
    const QWidget *parent = control->parentWidget();
    control->setGeometry(parent && !parent->isWindow() ? onWindow.translated(-parent->pos())
                                                       : onWindow);
    return control;
}

QGroupBox *groupBox(QWidget *window, const QString &name, const QString &caption,
                    const QRect &where)
{
    return placed(new QGroupBox(caption, window), name, where);
}

QRadioButton *radio(QGroupBox *box, const QString &name, const QString &caption, const QRect &where)
{
    return placed(new QRadioButton(caption, box), name, where);
}

// The settings globals of the sixteen remembered buttons, in key order.
std::array<bool *, 16> rememberedGlobals()
{
    using namespace prefsModule;
    return {&myBidJanuary,   &myBidFebruary,     &myBidMarch,    &myBidApril,
            &myBidMay,       &myBidJune,         &myBidJuly,     &myBidAugust,
            &myBidSeptember, &myBidOctober,      &myBidNovember, &myBidDecember,
            &myBidCaptain,   &myBidFirstOfficer, &myBidMonthly,  &myBidSecondRound};
}

} // namespace

OpenExistingBid *OpenExistingBid::instance()
{
    if (!slot()) {
        slot() = new OpenExistingBid;
        slot()->Event_Open();
    }
    return slot();
}

OpenExistingBid *OpenExistingBid::openInstance()
{
    return slot();
}

OpenExistingBid::OpenExistingBid()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("OpenExistingBid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Open An Existing Bid Period"));
    // While it is open the other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kFixedSize);
    // The form's 12-point texts, laid out at 72 dots an inch.
    QFont font = this->font();
    font.setPixelSize(kTextSize);
    setFont(font);
    buildControls();
}

OpenExistingBid::~OpenExistingBid() = default;

void OpenExistingBid::buildControls()
{
    QGroupBox *position =
        groupBox(this, QStringLiteral("GroupBox3"), QStringLiteral("Position"), kGroupBox3);
    m_captain = radio(position, QStringLiteral("Captain"), QStringLiteral("Captain"), kCaptain);
    m_captain->setChecked(true);
    m_firstOfficer = radio(position, QStringLiteral("FirstOfficer"),
                           QStringLiteral("First Officer"), kFirstOfficer);

    QGroupBox *period =
        groupBox(this, QStringLiteral("GroupBox4"), QStringLiteral("Bid Period"), kGroupBox4);
    for (int m = 1; m <= 12; ++m) {
        const QString name = PackageNames::monthName(m);
        QRadioButton *button =
            radio(period, name, name,
                  {kMonthLeft, kMonthTops[size_t(m - 1)], kMonthWidth, kButtonHeight});
        button->setEnabled(false);
        connect(button, &QRadioButton::toggled, this, &OpenExistingBid::enableOK);
        m_months.append(button);
    }

    QGroupBox *round =
        groupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Bid Round"), kGroupBox1);
    m_monthly = radio(round, QStringLiteral("Monthly"), QStringLiteral("Monthly"), kMonthly);
    m_monthly->setChecked(true);
    m_secondRound =
        radio(round, QStringLiteral("secondRound"), QStringLiteral("Blank Lines"), kSecondRound);

    m_ok = placed(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("OK"), kOK);
    m_ok->setDefault(true);
    m_cancel =
        placed(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Cancel"), kCancel);
    m_cancel->setAutoDefault(false);

    QGroupBox *domicile =
        groupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Domicile"), kGroupBox2);
    m_listBox1 = placed(new QListWidget(domicile), QStringLiteral("ListBox1"), kListBox1);
    m_listBox1->addItems(newBid::kDomiciles);
    m_listBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox1->setAttribute(Qt::WA_MacShowFocusRect, false);

    connect(m_captain, &QRadioButton::clicked, this, &OpenExistingBid::Captain_Action);
    connect(m_firstOfficer, &QRadioButton::clicked, this, &OpenExistingBid::FirstOfficer_Action);
    connect(m_monthly, &QRadioButton::clicked, this, &OpenExistingBid::Monthly_Action);
    connect(m_secondRound, &QRadioButton::clicked, this, &OpenExistingBid::secondRound_Action);
    connect(m_ok, &QPushButton::clicked, this, &OpenExistingBid::OK_Action);
    connect(m_cancel, &QPushButton::clicked, this, &OpenExistingBid::Cancel_Action);
    connect(m_listBox1, &QListWidget::itemSelectionChanged, this,
            &OpenExistingBid::ListBox1_Change);
}

QRadioButton *OpenExistingBid::month(int number) const
{
    return number >= 1 && number <= m_months.size() ? m_months[number - 1] : nullptr;
}

QList<QRadioButton *> OpenExistingBid::rememberedButtons() const
{
    QList<QRadioButton *> buttons = m_months;
    buttons << m_captain << m_firstOfficer << m_monthly << m_secondRound;
    return buttons;
}

QString OpenExistingBid::selectedDomicile() const
{
    const QList<QListWidgetItem *> selected = m_listBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

int OpenExistingBid::checkedMonth() const
{
    for (int m = 1; m <= m_months.size(); ++m) {
        if (m_months[m - 1]->isChecked())
            return m;
    }
    return 0;
}

void OpenExistingBid::Event_Open()
{
    loadPrefs();
    enableRadioButtons();
}

void OpenExistingBid::Captain_Action()
{
    enableRadioButtons();
}

void OpenExistingBid::FirstOfficer_Action()
{
    enableRadioButtons();
}

void OpenExistingBid::Monthly_Action()
{
    enableRadioButtons();
}

void OpenExistingBid::secondRound_Action()
{
    enableRadioButtons();
}

void OpenExistingBid::ListBox1_Change()
{
    VelkGlobals::domicile = selectedDomicile();
    enableRadioButtons();
}

void OpenExistingBid::Cancel_Action()
{
    reject();
}

void OpenExistingBid::enableRadioButtons()
{
    const std::array<bool, 12> offered = PackageScan::monthsWithPackage(
        PackageScan::listFolder(velk::dataRoot()),
        {m_firstOfficer->isChecked(), m_secondRound->isChecked(), VelkGlobals::domicile});
    for (size_t i = 0; i < offered.size(); ++i)
        m_months[qsizetype(i)]->setEnabled(offered[i]);
    enableOK();
    update();
}

void OpenExistingBid::enableOK()
{
    // A domicile or a month left out is OK's to tell; a whole choice must
    // name a package that is there. With a row selected, the months are
    // those of its domicile.
    const int on = checkedMonth();
    m_ok->setEnabled(selectedDomicile().isEmpty() || on == 0 || m_months[on - 1]->isEnabled());
}

void OpenExistingBid::loadPrefs()
{
    const QList<QRadioButton *> buttons = rememberedButtons();
    const std::array<bool *, 16> globals = rememberedGlobals();
    // A remembered button is turned on; none is turned off, so with both of
    // a group remembered the later one wins.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (*globals[size_t(i)])
            buttons[i]->setChecked(true);
    }
    for (int row = 0; row < m_listBox1->count(); ++row) {
        if (velk::sameText(m_listBox1->item(row)->text(), prefsModule::myBidDomicile))
            m_listBox1->setCurrentRow(row);
    }
}

void OpenExistingBid::storePrefs()
{
    const QList<QRadioButton *> buttons = rememberedButtons();
    const std::array<bool *, 16> globals = rememberedGlobals();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        *globals[size_t(i)] = buttons[i]->isChecked();
    prefsModule::myBidDomicile = selectedDomicile();
}

void OpenExistingBid::storeInPlist()
{
    if (!App().prefs)
        return;
    velk::plistDict &root = App().prefs->root();
    if (!root.Exists(kSettingsEntry))
        root.AddChild(kSettingsEntry);
    for (const QRadioButton *button : rememberedButtons())
        velk::SetRadio(root.child(kSettingsEntry), *button);
    root.child(kSettingsEntry).SetString(QStringLiteral("bidDomicile"), selectedDomicile());
}

void OpenExistingBid::OK_Action()
{
    WebBid::NewBidChoice choice;
    choice.captain = m_captain->isChecked();
    choice.monthly = m_monthly->isChecked();
    choice.domicile = selectedDomicile();
    choice.month = checkedMonth();
    if (choice.domicile.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("You must select a domicile."));
        return;
    }
    if (choice.month == 0) {
        velk::Messages::msgBox(QStringLiteral("You must select a bid period."));
        return;
    }
    // Looked at afresh: a package removed since the months were shown (by
    // another Velk) is not opened in place of the month on screen. The
    // months show what is there now, and OK stays refused.
    const std::array<bool, 12> there =
        PackageScan::monthsWithPackage(PackageScan::listFolder(velk::dataRoot()),
                                       {!choice.captain, !choice.monthly, choice.domicile});
    if (!there[size_t(choice.month - 1)]) {
        enableRadioButtons();
        velk::Messages::msgBox(QStringLiteral("No bid data files found for month selected."));
        return;
    }
    // The month on screen is on disk before anything else changes; when it
    // cannot be saved the pilot is told and keeps it, and the dialog.
    if (!PackageCommands::saveMonthOnScreen())
        return;
    prefsModule::myLastBidFileOpened = WebBid::packageIdFor(choice);
    storeInPlist();
    storePrefs();
    // This dialog's work is done: when the package has gone, the main window
    // asks again and "Existing" must bring up a dialog of its own, not this
    // one about to close. It stays on screen until the package's window is:
    // with no window left the program would end.
    if (slot() == this)
        slot() = nullptr;
    PackageCommands::showPackage(choice.monthly);
    accept();
}
