/*
 * Lists the old entries of the data root, lets the pilot strike rows, and moves what is left to
 * the Trash. The list's rows are the only record of the choice: loadListbox1 fills them, a double
 * click removes one, and deleteFiles reads their texts back as names. The constructor shows
 * nothing, so a caller takes instance() and then calls loadListbox1.
 */
#include "packages/deleteoldfiles.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "packages/packagecommands.h"
#include "packages/packagescan.h"
#include "text/clock.h"
#include "widgets/messages.h"

namespace {

// Places of the controls, in pixels.
constexpr QRect kStaticText1{18, 11, 274, 38};
// The list ends at 53 + 288 = 341, which leaves 19 pixels above the buttons at 360.
constexpr QRect kListBox1{31, 53, 243, 288};
constexpr QRect kDelete{178, 360, 80, 20};
constexpr QRect kCancelButton{47, 360, 80, 20};

// The QPointer turns null when the window is destroyed, so instance() then builds a new one
// instead of returning a dangling pointer.
QPointer<deleteOldFiles> &slot()
{
    static QPointer<deleteOldFiles> window;
    return window;
}

template <typename W> W *placed(W *control, const QString &name, const QRect &where)
{
    control->setObjectName(name);
    control->setGeometry(where);
    return control;
}

} // namespace

deleteOldFiles *deleteOldFiles::instance()
{
    if (!slot())
        slot() = new deleteOldFiles;
    return slot();
}

deleteOldFiles *deleteOldFiles::openInstance()
{
    return slot();
}

deleteOldFiles::deleteOldFiles()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("deleteOldFiles"));
    // Closing destroys the window, so a pointer got from instance() must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Delete Old Files"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kDesignSize);

    m_staticText1 = placed(new QLabel(QStringLiteral("Double click to remove any file you want "
                                                     "to keep.  Only files in the list will be "
                                                     "deleted."),
                                      this),
                           QStringLiteral("StaticText1"), kStaticText1);
    m_staticText1->setWordWrap(true);
    m_staticText1->setTextFormat(Qt::PlainText);

    m_listBox1 = placed(new QListWidget(this), QStringLiteral("ListBox1"), kListBox1);
    m_listBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A package kept aside bears the time it was replaced after its id; its
    // name is wrapped at its blanks rather than cut off at the list's edge.
    m_listBox1->setWordWrap(true);

    // Neither button is the default: Return presses nothing.
    m_delete =
        placed(new QPushButton(QStringLiteral("Delete"), this), QStringLiteral("Delete"), kDelete);
    m_delete->setAutoDefault(false);
    m_cancelButton = placed(new QPushButton(QStringLiteral("Cancel"), this),
                            QStringLiteral("cancelButton"), kCancelButton);
    m_cancelButton->setAutoDefault(false);

    connect(m_listBox1, &QListWidget::itemDoubleClicked, this,
            &deleteOldFiles::ListBox1_DoubleClick);
    connect(m_delete, &QPushButton::clicked, this, &deleteOldFiles::Delete_Action);
    connect(m_cancelButton, &QPushButton::clicked, this, &deleteOldFiles::cancelButton_Action);
}

deleteOldFiles::~deleteOldFiles() = default;

void deleteOldFiles::loadListbox1()
{
    // Filled afresh each time, so that no entry is listed twice over.
    m_listBox1->clear();
    // The day comes from velk::Clock, not straight from the system, so the clock in force there
    // decides what counts as old.
    m_listBox1->addItems(PackageScan::oldEntries(PackageScan::listFolder(velk::dataRoot()),
                                                 velk::Clock::current().now().date(),
                                                 PackageCommands::entriesOnScreen()));
    // Returning here skips bringToFront, so a new window stays hidden; it still fills the slot,
    // and the next instance() returns the same one.
    if (m_listBox1->count() == 0) {
        velk::Messages::msgBox(QStringLiteral("There are no old files to delete."));
        return;
    }
    App().windows().bringToFront(this);
}

void deleteOldFiles::deleteFiles()
{
    // The row texts serve as the names to move, so they must stay exactly as the scan gave them;
    // text added for display would change what is asked for.
    QStringList names;
    names.reserve(m_listBox1->count());
    for (int row = 0; row < m_listBox1->count(); ++row)
        names.append(m_listBox1->item(row)->text());
    // The entries on screen are asked for again here, since they may differ from those at the time
    // the list was filled.
    const QStringList failures =
        PackageScan::moveToTrash(velk::dataRoot(), names, PackageCommands::entriesOnScreen());
    if (!failures.isEmpty())
        velk::Messages::show({QStringLiteral("These files could not be moved to the Trash and "
                                             "are still in the Velk folder."),
                              failures.join(u'\n'),
                              {}});
}

void deleteOldFiles::ListBox1_DoubleClick()
{
    // The first press of a double click selects the row, so the selected item is the one clicked.
    const QList<QListWidgetItem *> selected = m_listBox1->selectedItems();
    // Deleting a QListWidgetItem also takes it out of its list; the file itself is untouched.
    if (!selected.isEmpty())
        delete selected.last();
}

void deleteOldFiles::Delete_Action()
{
    // The rows must be read before close(), which gives the window up for deletion. It closes even
    // when some entries could not be moved.
    deleteFiles();
    close();
}

void deleteOldFiles::cancelButton_Action()
{
    close();
}
