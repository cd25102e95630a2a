/*
 * Adds a search row to the pane's head that takes turns with the title row. Each edit hides the
 * body and restarts a delay; when it runs out, Filter passes the lower-cased text to Search, which
 * derived screens override, and brings the body back. Closing cancels the delay before it restores
 * the view.
 */
#include "WSPane.h"

#include "BButton.h"
#include "Colors.h"
#include "WLoad.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

WSPane::WSPane(const QString &title, QWidget *parent) : WPane(title, parent)
{
    m_searchRow = new QWidget(m_head);
    m_searchRow->setObjectName("search");
    auto *row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(m_searchRow);
    m_field->setPlaceholderText(tr("Search"));
    m_field->setAccessibleName(tr("Search"));
    // Course names are mostly right-to-left; start the field that way.
    QKeyEvent toRightToLeft(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QApplication::sendEvent(m_field, &toRightToLeft);
    m_closeButton = new BButton("close", tr("Close Search"), 18, 30, 0, 0, m_searchRow);
    row->addWidget(m_field);
    row->addWidget(m_closeButton);
    m_searchRow->hide();
    m_headLayout->addWidget(m_searchRow);

    m_searchButton = new BButton("search", tr("Search"), 18, 30, 0, 0, m_titleRow);
    m_titleRowLayout->addWidget(m_searchButton);

    m_load = new WLoad(this, 50, 8, 22, QColor(Colors::Current().Mark));
    m_load->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The ring sits in the same column as the body and stretches into its place while that is
    // hidden.
    m_layout->addWidget(m_load, 1);

    m_delay.setSingleShot(true);
    m_delay.setInterval(kSearchDelayMs);

    connect(m_searchButton, &QPushButton::clicked, this, &WSPane::OpenSearch);
    connect(m_closeButton, &QPushButton::clicked, this, &WSPane::Close);
    // textEdited reports the user's typing only, so the clear() in CloseSearch does not start a
    // new filter.
    connect(m_field, &QLineEdit::textEdited, this, &WSPane::Edited);
    connect(&m_delay, &QTimer::timeout, this, &WSPane::Filter);
}

// Leaves the rows as they were last filtered; a caller that wants them all back has to search for
// an empty text, as Close does.
void WSPane::CloseSearch()
{
    // A pending filter would run on whatever rows the screen shows next.
    m_delay.stop();
    m_load->SetProgress(1);
    m_body->show();
    m_field->clear();
    m_titleRow->show();
    m_searchRow->hide();
}

void WSPane::OpenSearch()
{
    m_field->setFocus();
    m_searchRow->show();
    m_titleRow->hide();
}

void WSPane::Edited()
{
    m_body->hide();
    m_load->SetProgress(0);
    // Starting a running timer begins its interval anew, so the filter waits for a pause.
    m_delay.start();
}

void WSPane::Filter()
{
    Search(m_field->text().toLower());
    m_load->SetProgress(1);
    m_body->show();
}

void WSPane::Close()
{
    CloseSearch();
    Search(QString());
}
