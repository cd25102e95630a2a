/*
 * Builds one row of the download list and switches it between its states. The constructor lays out
 * the widgets a row needs at once; the ring and the error icon join the end of the same layout
 * when first needed and are then reused. ShowError goes through ShowProgress, so the ring has
 * stopped and an earlier icon is hidden before a new error appears. The stored code outlives
 * ShowProgress, which hides only the icon; ClearError or the next ShowError replaces it.
 */
#include "WDownload.h"

#include "BButton.h"
#include "DownloadCodes.h"
#include "SDownloads.h"
#include "WLoad.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {

constexpr int kNameWidth = 200;  // pixels the name may take beside the status
constexpr int kErrorIconSize = 16;

} // namespace

WDownload::WDownload(SDownloads *screen, qint64 id, const QByteArray &lid, const QByteArray &cid,
                     const QByteArray &mid, bool low, qint64 size, const QString &name, QWidget *parent)
    : QWidget(parent), m_id(id), m_lid(lid), m_cid(cid), m_mid(mid), m_low(low), m_size(size), m_name(name),
      m_screen(screen)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_delete = new BButton("close", tr("Delete"), 10, 14, 14, 0, this);
    connect(m_delete, &QPushButton::clicked, this, [this] { m_screen->RemoveDownload(this); });
    m_layout->addWidget(m_delete);

    m_nameLabel = new QLabel(this);
    // Cut by measured pixels in the label's font, not by characters; the tooltip keeps the full
    // name.
    m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(name, Qt::ElideRight, kNameWidth));
    m_nameLabel->setToolTip(name);
    m_layout->addWidget(m_nameLabel);
    m_layout->addStretch();

    m_status = new QLabel(this);
    m_layout->addWidget(m_status);
}

void WDownload::ShowProgress(bool done)
{
    if (m_errorIcon)
        m_errorIcon->hide();
    if (!m_busy) {
        m_busy = new WLoad(this, 14, 3, 0, QColor("#FFF"));
        m_layout->addWidget(m_busy);
    }
    m_busy->SetProgress(done ? 1 : 0);
}

void WDownload::ShowError(int code, int value)
{
    // Creates the ring if the row has none yet. A code of 0 or below ends here, with the ring
    // stopped and no icon.
    ShowProgress(true);
    m_error = code;
    if (code <= 0)
        return;
    if (!m_errorIcon) {
        m_errorIcon = new QLabel(this);
        m_errorIcon->setPixmap(QIcon(QStringLiteral(":/img/error.svg")).pixmap(kErrorIconSize, kErrorIconSize));
        m_errorIcon->setContentsMargins(0, 0, 0, 2);
        m_layout->addWidget(m_errorIcon);
    }
    const QString text = ErrorText(code, value);
    if (!text.isNull())
        m_errorIcon->setToolTip(text);
    m_errorIcon->show();
}

void WDownload::ShowStatus(double progress)
{
    // The cast drops the fraction, so 0.999 shows 99%, not 100%.
    m_status->setText(QString::number(qint64(progress * 100)) + QLatin1Char('%'));
}

void WDownload::ClearError()
{
    // The ring is left as it was.
    m_error = downloads::kNoError;
    if (m_errorIcon)
        m_errorIcon->hide();
}

// Null for codes that have no text of their own (HTTP statuses): the icon
// keeps whatever it said before.
QString WDownload::ErrorText(int code, int value) const
{
    switch (code) {
    case downloads::kNoSpace:
        return tr("File Space.");
    case downloads::kFileOpen:
        return tr("File Open %1.").arg(value);
    case downloads::kFileWrite:
        return tr("File Write %1.").arg(value);
    case downloads::kNoData:
        return tr("Download No Data.");
    case downloads::kCourseMissing:
        return tr("Download Course Missing.");
    case downloads::kSizeInvalid:
        return tr("Download Size Invalid.");
    default:
        return QString();
    }
}
