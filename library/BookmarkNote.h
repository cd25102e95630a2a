#pragma once

#include <QDialog>

class QLineEdit;

// The small dialog that asks for a bookmark's note: one line, empty allowed,
// cut at BookmarkStore::kNoteLength characters.
class BookmarkNoteDialog : public QDialog
{
    Q_OBJECT

public:
    BookmarkNoteDialog(const QString &title, const QString &note, QWidget *parent);
    QLineEdit *Field() const { return m_field; }

private:
    QLineEdit *m_field;
};

// Runs the dialog until it closes; false when the user cancelled it.
bool AskBookmarkNote(QWidget *parent, const QString &title, QString &note);
