/*
 * Builds the one-line note dialog and opens it for a caller, handing the typed text to a callback.
 * AskBookmarkNote returns at once; the answer comes later through the accepted signal, and a
 * cancelled dialog never calls done.
 */
#include "BookmarkNote.h"

#include "BookmarkStore.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

BookmarkNoteDialog::BookmarkNoteDialog(const QString &title, const QString &note, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    m_field = new QLineEdit(note, this);
    m_field->setObjectName(QStringLiteral("note"));
    m_field->setMaxLength(BookmarkStore::kNoteLength);
    m_field->setPlaceholderText(tr("Bookmark Note"));
    m_field->setMinimumWidth(280);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(title, this));
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

void AskBookmarkNote(QWidget *parent, const QString &title, const QString &note,
                     std::function<void(const QString &)> done)
{
    auto *dialog = new BookmarkNoteDialog(title, note, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog can still be read here, because deletion on close waits for the event loop.
    // Trimming turns a note of blanks into an empty one. The callback is copied into the lambda,
    // since the caller's frame is gone by then.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, done] { done(dialog->Field()->text().trimmed()); });
    dialog->open();
}
