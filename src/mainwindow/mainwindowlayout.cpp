// The main window's controls at their design places: the line list on the
// left, growing with the window; the line label, the calendar, the clock,
// the four buttons and the pairing finder on the right, moving with the
// right edge.
#include <algorithm>

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>

#include "calendar/monthcalendar.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "widgets/anchor.h"
#include "widgets/windowframe.h"

namespace {

// Places in the content area, as left, top, width, height. Controls inside a
// group box are given in the content area's terms too and placed relative
// to their box.
const QRect kGroupBox2(720, 474, 140, 125);
const QRect kPairingOnLinesPopup(750, 567, 80, 22);
const QRect kStaticText1(743, 482, 95, 20);
const QRect kStaticText2(743, 544, 95, 20);
const QRect kComboBox1(750, 505, 80, 22);
const QRect kGroupBox1(502, 474, 140, 125);
const QRect kBidsCloseIn(503, 540, 138, 20);
const QRect kCountdownTimer(503, 560, 138, 20);
const QRect kStaticTextDate(503, 483, 138, 20);
const QRect kStaticTextTime(503, 507, 138, 20);
const QRect kListBox1(31, 14, 421, 602);
const QRect kStaticTextLine(620, 14, 50, 20);
const QRect kLineNumber(679, 14, 100, 20);
const QRect kCalendar1(502, 43, 370, 419);
const QRect kGroupBox3(502, 46, 359, 411);
const QRect kSortPrefsBevelButton(650, 476, 62, 22);
const QRect kResortBevelButton(650, 508, 62, 22);
const QRect kTrashBevelButton(650, 574, 62, 22);
const QRect kTopBevelButton(650, 541, 62, 22);
const QRect kLoadingDataStaticText(506, 14, 89, 20);
const QRect kLoadingProgressWheel(597, 16, 16, 16);

// Text sizes. The design's sizes are points of a 72-dpi screen, that is
// pixels; as pixels they keep the captions within their controls here too.
constexpr int kSmallText = 12;
constexpr int kLineText = 14;
constexpr int kDefaultText = 13;
// This platform's buttons draw a wider frame than the bevel buttons of the
// design: one pixel less keeps "Sort Prefs" within its 62 pixels.
constexpr int kBevelText = 11;

const QSize kDesign(MainWindow::kDesignWidth, MainWindow::kDesignHeight);

void setTextSize(QWidget *w, int pixels)
{
    QFont font = w->font();
    font.setPixelSize(pixels);
    w->setFont(font);
}

// A control's place inside its container, from its place in the content area.
QRect within(const QRect &place, const QWidget *container, const QWidget *content)
{
    return place.translated(-container->mapTo(content, QPoint(0, 0)));
}

template <typename W>
W *make(QWidget *container, QWidget *content, const char *name, const QRect &place, int textSize)
{
    auto *w = new W(container);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(container == content ? place : within(place, container, content));
    setTextSize(w, textSize);
    return w;
}

QLabel *label(QWidget *container, QWidget *content, const char *name, const QRect &place,
              const QString &text, Qt::Alignment alignment, int textSize)
{
    auto *l = make<QLabel>(container, content, name, place, textSize);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setText(text);
    return l;
}

QPushButton *bevelButton(QWidget *content, const char *name, const QRect &place,
                         const QString &caption, const QString &helpTag, int textSize)
{
    auto *b = make<QPushButton>(content, content, name, place, textSize);
    b->setText(caption);
    b->setToolTip(helpTag);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// The boxes have no caption, so the design's italic caption font never
// shows; an italic font here would only reach the labels inside.
QGroupBox *groupBox(QWidget *container, QWidget *content, const char *name, const QRect &place)
{
    return make<QGroupBox>(container, content, name, place, kSmallText);
}

// Keeps a control's size and its distances from the top and the right edge.
void followRightEdge(QWidget *w)
{
    velk::lockToEdges(w, Qt::TopEdge | Qt::RightEdge, kDesign);
}

} // namespace

void MainWindow::buildControls()
{
    QWidget *content = centralWidget();
    const Qt::Alignment centred = Qt::AlignHCenter;

    GroupBox2 = groupBox(content, content, "GroupBox2", kGroupBox2);
    PairingOnLinesPopup = make<QComboBox>(GroupBox2, content, "PairingOnLinesPopup",
                                          kPairingOnLinesPopup, kSmallText);
    PairingOnLinesPopup->setToolTip(
        QStringLiteral("Lists all lines that include the pairing found using the Find Pairing "
                       "function above. Displays selected line."));
    StaticText1 = label(GroupBox2, content, "StaticText1", kStaticText1,
                        QStringLiteral("Find Pairing"), centred, kSmallText);
    StaticText2 = label(GroupBox2, content, "StaticText2", kStaticText2,
                        QStringLiteral("Pairing on Lines"), centred, kSmallText);
    ComboBox1 = make<QComboBox>(GroupBox2, content, "ComboBox1", kComboBox1, kSmallText);
    ComboBox1->setEditable(true);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setToolTip(QStringLiteral("Displays selected pairing"));
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
            [this] { comboboxTextChange = true; });
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { comboboxTextChange = false; });

    GroupBox1 = groupBox(content, content, "GroupBox1", kGroupBox1);
    BidsCloseIn =
        label(GroupBox1, content, "BidsCloseIn", kBidsCloseIn, QString(), centred, kSmallText);
    CountdownTimer = label(GroupBox1, content, "CountdownTimer", kCountdownTimer, QString(),
                           centred, kSmallText);
    CountdownTimer->setToolTip(QStringLiteral("Time remaining until bids close. Has no effect on "
                                              "submitting bids. For reference only."));
    StaticTextDate = label(GroupBox1, content, "StaticTextDate", kStaticTextDate,
                           QStringLiteral("Date"), centred, kSmallText);
    StaticTextTime = label(GroupBox1, content, "StaticTextTime", kStaticTextTime,
                           QStringLiteral("Time"), centred, kSmallText);

    // The line list takes its columns from the settings when it is set up.
    ListBox1 = make<BrixListbox>(content, content, "ListBox1", kListBox1, kSmallText);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    velk::lockToEdges(ListBox1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                      kDesign);

    StaticTextLine = label(content, content, "StaticTextLine", kStaticTextLine,
                           QStringLiteral("Line"), Qt::AlignRight, kLineText);
    StaticTextLine->hide();
    LineNumber =
        label(content, content, "LineNumber", kLineNumber, QString(), Qt::AlignLeft, kLineText);

    Calendar1 = make<Calendar>(content, content, "Calendar1", kCalendar1, kSmallText);
    Calendar1->setFocusPolicy(Qt::NoFocus);
    GroupBox3 = groupBox(Calendar1, content, "GroupBox3", kGroupBox3);

    sortPrefsBevelButton = bevelButton(content, "sortPrefsBevelButton", kSortPrefsBevelButton,
                                       QStringLiteral("Sort Prefs"),
                                       QStringLiteral("Opens Sort Prefs window"), kBevelText);
    resortBevelButton =
        bevelButton(content, "resortBevelButton", kResortBevelButton, QStringLiteral("Sort"),
                    QStringLiteral("Sorts lines using currently selected preferences"), kBevelText);
    trashBevelButton =
        bevelButton(content, "trashBevelButton", kTrashBevelButton, QStringLiteral("Trash"),
                    QStringLiteral("Moves selected line(s) to bottom of list and bottom locks it"),
                    kDefaultText);
    topBevelButton =
        bevelButton(content, "topBevelButton", kTopBevelButton, QStringLiteral("Top"),
                    QStringLiteral("Moves selected line to top of list"), kDefaultText);
    // Each button does what its menu item does, through the same handler.
    connect(sortPrefsBevelButton, &QPushButton::clicked, this,
            [this] { runItem(QStringLiteral("SortSortPrefs")); });
    connect(resortBevelButton, &QPushButton::clicked, this,
            [this] { runItem(QStringLiteral("SortResort")); });
    connect(trashBevelButton, &QPushButton::clicked, this,
            [this] { runItem(QStringLiteral("LinesTrashline")); });
    connect(topBevelButton, &QPushButton::clicked, this,
            [this] { runItem(QStringLiteral("LinesMoveToTop")); });

    // Never shown: the loading progress has a window of its own.
    loadingDataStaticText = label(content, content, "loadingDataStaticText", kLoadingDataStaticText,
                                  QStringLiteral("Loading data"), Qt::AlignLeft, kDefaultText);
    loadingDataStaticText->hide();
    loadingProgressWheel = make<QProgressBar>(content, content, "loadingProgressWheel",
                                              kLoadingProgressWheel, kDefaultText);
    loadingProgressWheel->setRange(0, 0);
    loadingProgressWheel->setTextVisible(false);
    loadingProgressWheel->hide();

    for (QWidget *w :
         {static_cast<QWidget *>(GroupBox2), static_cast<QWidget *>(GroupBox1),
          static_cast<QWidget *>(StaticTextLine), static_cast<QWidget *>(LineNumber),
          static_cast<QWidget *>(Calendar1), static_cast<QWidget *>(sortPrefsBevelButton),
          static_cast<QWidget *>(resortBevelButton), static_cast<QWidget *>(trashBevelButton),
          static_cast<QWidget *>(topBevelButton), static_cast<QWidget *>(loadingDataStaticText),
          static_cast<QWidget *>(loadingProgressWheel)})
        followRightEdge(w);

    // The tab order of the window's own controls.
    setTabOrder(ListBox1, ComboBox1);
}

void MainWindow::widenForColumns()
{
    // The list keeps its design's distances from the content's edges, and
    // the content is as wide as the window: measured from the window, as the
    // list and the content may not have followed its size yet (before the
    // window first shows).
    const int listWidth = width() - (kDesign.width() - kListBox1.width());
    const int missing = ListBox1->widthForColumns() - listWidth;
    if (missing <= 0 || isMaximized() || isFullScreen())
        return;
    QRect wanted = geometry();
    wanted.setWidth(std::min(width() + missing, centralWidget()->maximumWidth()));
    const QRect kept = velk::keptOnScreen(wanted, *this);
    if (kept.width() > width())
        setGeometry(kept);
}
