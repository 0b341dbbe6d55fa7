#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include "appfixture.h"

// An application with the package commands on a fresh profile, a set
// clock, and helpers that lay out the data root.
class PackagesTest : public AppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void setToday(QDate date);
    // A folder at the data root, with a file in it so that it is not empty.
    static void makeFolder(const QString &name);
    static void makeFile(const QString &name);
    // A small package of pairings and lines at the data root; answers its id.
    static QString writePackage(int month, QChar seat = QLatin1Char('C'),
                                QChar round = QLatin1Char('D'),
                                const QString &domicile = QStringLiteral("ATL"));
    // A second-round package: its lines text file only.
    static QString writeLinesText(const QString &packageId, const QByteArray &text);
};

// The names at the data root, in name order.
QStringList dataRootNames();
// Where the Trash keeps what it is given, under the test profile.
QString trashFiles();
// Removes the Trash whole, what it was given and its notes of each.
void removeTrash();

// Counts the loading windows shown while it lives.
class LoadingWindowCount final : public QObject
{
public:
    LoadingWindowCount();
    ~LoadingWindowCount() override;
    Q_DISABLE_COPY_MOVE(LoadingWindowCount)
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Every text of a window fits its control in this platform's font; the
// window's picture is also saved under the name `picture` (see
// velktest::savePicture).
void expectTextsFit(QWidget *window, const QString &picture);
