/*
 * Lets the user choose the package to download and turns that choice into the names and settings
 * the connection works with. The dialog lives in one guarded slot: instance() builds it and
 * Event_Open fills it from the stored preferences. The domicile list writes the global domicile on
 * each change, so the earlier value is saved before anything is selected, and reject() puts it
 * back. OK derives the package names, stores the choice in the globals and the plist, keeps the
 * credentials and then hands over to the connection.
 */
#include "newbid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/app.h"
#include "connectwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/clock.h"
#include "webbidrules.h"
#include "widgets/messages.h"

namespace {

// Places of the controls, in pixels.
constexpr QRect kGroupBox4{12, 10, 134, 326};
// The month rows start at 26 and are 24 apart: January is at 26 and December at 26 + 11 * 24 =
// 290, so its 22 pixels end at 312, inside the box's 326.
constexpr int kMonthTop = 26;
constexpr int kMonthStep = 24;
constexpr QRect kGroupBox2{154, 10, 78, 232};
constexpr QRect kListBox1{10, 24, 58, 200};
constexpr QRect kGroupBox3{240, 10, 146, 84};
constexpr QRect kGroupBox1{240, 104, 146, 84};
// Both two-button boxes, Position and Bid Round, use these places, which count from the corner of
// the box and not of the window.
constexpr QRect kFirstButton{10, 26, 130, 22};
constexpr QRect kSecondButton{10, 52, 130, 22};
constexpr QRect kStaticText1{154, 254, 84, 22};
constexpr QRect kUserID{240, 252, 146, 24};
constexpr QRect kStaticText2{154, 284, 84, 22};
constexpr QRect kPassword{240, 282, 146, 24};
constexpr QRect kCancel{214, 314, 80, 26};
constexpr QRect kOK{306, 314, 80, 26};

// The QPointer turns null when the dialog is deleted, so a later instance() builds a new one
// instead of returning a dead pointer.
QPointer<newBid> &slot()
{
    static QPointer<newBid> dialog;
    return dialog;
}

// The object name is more than a label: storeInPlist uses the names of the radio buttons as its
// keys.
void place(QWidget *widget, const QString &name, const QRect &where)
{
    widget->setObjectName(name);
    widget->setGeometry(where);
    CredentialsDialog::setFontSize12(widget);
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &where)
{
    auto *button = new QRadioButton(caption, parent);
    place(button, name, where);
    return button;
}

} // namespace

// The order is that of the list rows; the first entry is selected when no domicile is stored.
const QStringList newBid::kDomiciles{
    QStringLiteral("ATL"), QStringLiteral("BWI"), QStringLiteral("DAL"), QStringLiteral("DEN"),
    QStringLiteral("HOU"), QStringLiteral("LAS"), QStringLiteral("MCO"), QStringLiteral("MDW"),
    QStringLiteral("OAK"), QStringLiteral("PHX")};

// The order carries meaning: a month's number is its index plus one.
const QStringList newBid::kMonths{
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

newBid *newBid::instance()
{
    // The open sequence runs only for a new dialog, so a second call does not overwrite what the
    // user has already chosen.
    if (!slot()) {
        slot() = new newBid;
        slot()->Event_Open();
    }
    return slot();
}

// Null when no dialog exists; this one never builds it.
newBid *newBid::openInstance()
{
    return slot();
}

newBid::newBid()
    : CredentialsDialog(QStringLiteral("userIDEditField"), QStringLiteral("passwordEditField"),
                        QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("OK"))
{
    setObjectName(QStringLiteral("newBid"));
    setWindowTitle(QStringLiteral("New Bid"));
    setFixedSize(kDesignSize);

    // Radio buttons with the same parent exclude one another, so each group box is a separate
    // choice and the months need no button group.
    auto *groupBox4 = new QGroupBox(QStringLiteral("Bid Period"), this);
    place(groupBox4, QStringLiteral("GroupBox4"), kGroupBox4);
    for (int i = 0; i < kMonths.size(); ++i)
        m_months.append(
            radio(groupBox4, kMonths[i], kMonths[i], {8, kMonthTop + i * kMonthStep, 122, 22}));

    auto *groupBox2 = new QGroupBox(QStringLiteral("Domicile"), this);
    place(groupBox2, QStringLiteral("GroupBox2"), kGroupBox2);
    m_listBox1 = new QListWidget(groupBox2);
    place(m_listBox1, QStringLiteral("ListBox1"), kListBox1);
    m_listBox1->addItems(kDomiciles);
    m_listBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *groupBox3 = new QGroupBox(QStringLiteral("Position"), this);
    place(groupBox3, QStringLiteral("GroupBox3"), kGroupBox3);
    m_captain =
        radio(groupBox3, QStringLiteral("Captain"), QStringLiteral("Captain"), kFirstButton);
    m_firstOfficer = radio(groupBox3, QStringLiteral("FirstOfficer"),
                           QStringLiteral("First Officer"), kSecondButton);
    m_captain->setChecked(true);

    auto *groupBox1 = new QGroupBox(QStringLiteral("Bid Round"), this);
    place(groupBox1, QStringLiteral("GroupBox1"), kGroupBox1);
    m_monthly =
        radio(groupBox1, QStringLiteral("Monthly"), QStringLiteral("Monthly"), kFirstButton);
    m_secondRound = radio(groupBox1, QStringLiteral("secondRound"), QStringLiteral("Blank Lines"),
                          kSecondButton);
    m_monthly->setChecked(true);

    place(m_userIDLabel, QStringLiteral("StaticText1"), kStaticText1);
    place(m_userID, QStringLiteral("userIDEditField"), kUserID);
    place(m_passwordLabel, QStringLiteral("StaticText2"), kStaticText2);
    place(m_password, QStringLiteral("passwordEditField"), kPassword);
    place(m_cancel, QStringLiteral("Cancel"), kCancel);
    place(m_ok, QStringLiteral("OK"), kOK);

    connect(m_ok, &QPushButton::clicked, this, &newBid::OK_Action);
    // Connected before Event_Open runs, so the row that loadPrefs selects already reaches the
    // global domicile.
    connect(m_listBox1, &QListWidget::itemSelectionChanged, this, &newBid::ListBox1_Change);
}

newBid::~newBid() = default;

// A number outside 1 to 12 gives null, which the caller has to expect.
QRadioButton *newBid::month(int number) const
{
    return number >= 1 && number <= m_months.size() ? m_months[number - 1] : nullptr;
}

void newBid::Event_Open()
{
    // This must come before loadPrefs: selecting a row there runs ListBox1_Change, which
    // overwrites the global.
    m_domicileBefore = VelkGlobals::domicile;
    loadPrefs();
    // The month a pilot bids for is the next one: December gives January.
    const int thisMonth = velk::Clock::current().now().date().month();
    // The date counts months from 1 and the list from 0, so this month's number is already the
    // index of the next one: in May, 5 is June.
    m_months[thisMonth % 12]->setChecked(true);
    m_userID->setFocus();
}

// If both flags of a pair are false, the button the constructor checked stays on, since Qt does
// not uncheck the checked button of an exclusive group. If both are true, the one set last wins.
void newBid::loadPrefs()
{
    m_captain->setChecked(prefsModule::myNewBidCaptain);
    m_firstOfficer->setChecked(prefsModule::myNewBidFirstOfficer);
    m_monthly->setChecked(prefsModule::myNewBidMonthly);
    m_secondRound->setChecked(prefsModule::myNewBidSecondRound);
    for (int row = 0; row < m_listBox1->count(); ++row) {
        // Letter case is ignored. A stored domicile that is not in the list leaves no row
        // selected.
        if (m_listBox1->item(row)->text().compare(prefsModule::myNewBidDomicile,
                                                  Qt::CaseInsensitive) == 0)
            m_listBox1->setCurrentRow(row);
    }
    if (prefsModule::myNewBidDomicile.isEmpty())
        m_listBox1->setCurrentRow(0);
}

// Empty when no row is selected.
QString newBid::selectedDomicile() const
{
    const QList<QListWidgetItem *> selected = m_listBox1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// Takes effect at once, before OK is pressed; reject() is what undoes it.
void newBid::ListBox1_Change()
{
    VelkGlobals::domicile = selectedDomicile();
    update();
}

void newBid::OK_Action()
{
    // Tested first, so an OK with an empty field changes no file names, preferences or plist
    // entries.
    if (!credentialsTyped())
        return;
    convertFileNames();
    storeInPlist();
    storePrefs();
    // This empties the password field, so it has to follow the test above. connectFor comes last
    // because it closes the dialog and opens the connection window.
    keepCredentials();
    VelkGlobals::bidAwards = DownloadNames::bidAwards(prefsModule::myBidDataFolder);
    connectFor(int(WebBid::Job::NewBid));
}

void newBid::Cancel_Action()
{
    reject();
}

// QDialog also sends Escape and the window's close button here, so they restore the same things as
// Cancel.
void newBid::reject()
{
    // A cancelled dialog changes nothing: no job, and the domicile of before.
    VelkGlobals::connectNewBid = false;
    VelkGlobals::domicile = m_domicileBefore;
    QDialog::reject();
}

// Derives both names from the buttons as they stand when OK is pressed.
void newBid::convertFileNames()
{
    WebBid::NewBidChoice choice;
    choice.captain = m_captain->isChecked();
    choice.monthly = m_monthly->isChecked();
    choice.domicile = selectedDomicile();
    for (int i = 0; i < m_months.size(); ++i) {
        if (m_months[i]->isChecked()) {
            // Index to month number: June is at index 5 and gives 6.
            choice.month = i + 1;
            break;
        }
    }
    VelkGlobals::newBidFolderName = WebBid::packageIdFor(choice);
    VelkGlobals::textPacketZip = WebBid::supportArchiveFor(choice);
}

// These globals are what loadPrefs reads for the next dialog. The month is left out because
// Event_Open works it out from the date.
void newBid::storePrefs()
{
    prefsModule::myNewBidCaptain = m_captain->isChecked();
    prefsModule::myNewBidFirstOfficer = m_firstOfficer->isChecked();
    prefsModule::myNewBidMonthly = m_monthly->isChecked();
    prefsModule::myNewBidSecondRound = m_secondRound->isChecked();
    prefsModule::myNewBidDomicile = selectedDomicile();
}

void newBid::storeInPlist()
{
    // Without a preferences object the choice is kept in the prefsModule globals alone.
    if (!App().prefs)
        return;
    velk::plistDict &root = App().prefs->root();
    const QString name = QStringLiteral("newBidWindow");
    // The keys are the buttons' object names, such as "FirstOfficer" and "secondRound", so
    // renaming a button changes where its value is stored.
    for (QRadioButton *button : {m_captain, m_firstOfficer, m_monthly, m_secondRound})
        root.child(name).SetBoolean(button->objectName(), button->isChecked());
    root.child(name).SetString(QStringLiteral("newBidDomicile"), selectedDomicile());
}
