#pragma once

#include "WPane.h"

#include <QTimer>

class QLineEdit;
class WLoad;

// A sidebar screen with a search field. Typing hides the body behind the
// loading ring and filters once the user has paused for a moment.
class WSPane : public WPane
{
    Q_OBJECT

public:
    explicit WSPane(const QString &title, QWidget *parent = nullptr);

    // Shows only the rows matching text (already lower-cased; empty: all).
    virtual void Search(const QString &text) { Q_UNUSED(text) }
    // Clears the field without filtering again (a pending filter is dropped)
    // and shows the title row.
    void CloseSearch();

    QLineEdit *SearchField() const { return m_field; }
    BButton *SearchButton() const { return m_searchButton; }
    BButton *CloseSearchButton() const { return m_closeButton; }
    WLoad *SearchLoad() const { return m_load; }

private:
    void OpenSearch();
    void Edited();
    void Filter();
    void Close();

    // Long enough that a burst of typing filters only once.
    static constexpr int kSearchDelayMs = 1500;

    QWidget *m_searchRow;
    QLineEdit *m_field;
    BButton *m_closeButton;
    BButton *m_searchButton;
    WLoad *m_load;
    QTimer m_delay;
};
