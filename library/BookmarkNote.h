#pragma once

#include <QDialog>

#include <functional>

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

// Opens the dialog over parent without blocking (it deletes itself when it
// closes); done gets the note when the user accepts it.
void AskBookmarkNote(QWidget *parent, const QString &title, const QString &note,
                     std::function<void(const QString &)> done);
