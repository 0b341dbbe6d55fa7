#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "Delete Old Files": the bid packages and hotel-data folders of the data
// root that belong to a month other than the previous, the current and the
// next. The pilot strikes from the list what he keeps; the rest goes to
// the Trash.
class deleteOldFiles final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(deleteOldFiles)

public:
    // The open window, or a new one (hidden until loadListbox1 finds entries).
    static deleteOldFiles *instance();
    static deleteOldFiles *openInstance();

    static constexpr QSize kDesignSize{308, 400};

    QLabel *StaticText1() const { return m_staticText1; }
    QListWidget *ListBox1() const { return m_listBox1; }
    QPushButton *Delete() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Lists the old entries of the data root and shows the window, or says
    // "There are no old files to delete." and leaves it hidden.
    void loadListbox1();
    // Moves the entries named by the list's rows to the Trash; tells the
    // pilot which could not be moved (they stay where they are).
    void deleteFiles();

    void ListBox1_DoubleClick();
    void Delete_Action();
    void cancelButton_Action();

private:
    deleteOldFiles();
    ~deleteOldFiles() override;

    QLabel *m_staticText1;
    QListWidget *m_listBox1;
    QPushButton *m_delete;
    QPushButton *m_cancelButton;
};
