#include "WMain.h"

#include "BButton.h"
#include "FFmpegPtr.h"
#include "MError.h"
#include "MImage.h"
#include "MLoad.h"
#include "MVideo.h"
#include "MediaItem.h"
#include "VideoFit.h"
#include "WFoot.h"
#include "WHead.h"
#include "WLogo.h"

#include <QPoint>

namespace {
constexpr QSize kMinimumSize{250, 197};
// The sidebar button sits this far from the bottom-right corner.
constexpr int kSideButtonInset = 48;
// Idle seconds after which the head and the controls disappear.
constexpr int kIdleTicksToHide = 3;
}

WMain::WMain(QWidget *parent)
    : QWidget(parent)
    , m_logo(new WLogo(this))
    , m_head(new WHead(this))
    , m_image(new MImage(this))
    , m_load(new MLoad(this))
    , m_side(new BButton(QStringLiteral("side_on"), tr("Toggle Sidebar"), 22, 34, 0, 0, this))
    , m_error(new MError(this))
    , m_foot(new WFoot(this))
{
    setObjectName(QStringLiteral("main"));
    setMinimumSize(kMinimumSize);
    m_side->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.4); border-radius: 3px"));
    m_side->hide();
    m_logo->raise();
    m_head->raise();
    m_ready = true;
    ResetView();
    ShowSidebarIcons();
    Layout();
}

void WMain::SetViews(QWidget *textView, QWidget *examView)
{
    m_textView = textView;
    m_examView = examView;
    // Above the item pictures and the loading overlay, below the sidebar
    // button, the error overlay and the controls.
    for (QWidget *view : {examView, textView}) {
        if (!view)
            continue;
        if (view->parentWidget() != this)
            view->setParent(this);
        view->stackUnder(m_side);
        view->hide();
    }
    Layout();
}

void WMain::ResetView()
{
    m_itemOpen = false;
    m_betweenItems = false;
    m_load->Hide();
    m_error->hide();
    for (QWidget *view : {m_examView, m_textView})
        if (view)
            view->hide();
    m_image->hide();
    m_foot->hide();
    m_side->hide();
    if (m_video)
        m_video->Start(0, 0);
}

void WMain::ShowStartView()
{
    ResetView();
    m_logo->show();
}

void WMain::ShowCoursePicture()
{
    ResetView();
    m_betweenItems = true;
    m_image->Show(m_pictureName);
}

void WMain::CoursePictureArrived()
{
    // A picture already shown stays as it is; the blur is not cheap.
    if (m_betweenItems && m_image->isHidden())
        m_image->Show(m_pictureName);
}

void WMain::ShowLoading(double fraction, const QString &text)
{
    m_betweenItems = false;
    m_logo->hide();
    m_error->hide();
    m_load->Show(fraction, text);
}

void WMain::Started(const MediaItem &item, int width, int height)
{
    m_itemOpen = true;
    m_betweenItems = false;
    m_videoWidth = width;
    m_videoHeight = height;
    m_foot->Setup(item);
    m_load->Hide();
    m_image->hide();
    if (item.audio)
        m_image->Show(item.picture.isEmpty() ? m_pictureName : item.picture);
    // The engine opened the item with the video settings of now; the
    // output must be the one it renders for.
    UseCurrentVideoOutput();
    // A sound item keeps the output hidden even when no reset came before it.
    if (m_video)
        m_video->Start(item.audio ? 0 : width, height);
    m_idleTicks = 0;
    m_foot->show();
    if (m_head->isHidden()) {
        m_head->show();
        setCursor(Qt::ArrowCursor);
    }
    Layout();
}

void WMain::Paint(AVFrame *frame)
{
    if (m_video)
        m_video->Present(frame);
    else
        av_frame_free(&frame);
    m_load->Hide();
}

void WMain::ShowError(int code, int value, const QString &text)
{
    ResetView();
    // The start view lies above the overlays; a notice shown before any
    // course opens (the update check) would stay behind it.
    m_logo->hide();
    m_error->Show(code, value, text);
}

void WMain::ShowText()
{
    ShowView(m_textView);
}

void WMain::ShowExam()
{
    ShowView(m_examView);
}

void WMain::ShowView(QWidget *view)
{
    ResetView();
    m_side->show();
    if (view)
        view->show();
    Activity(true);
}

void WMain::Activity(bool active)
{
    if (!m_ready)
        return;
    if (active) {
        m_idleTicks = 0;
    } else if (++m_idleTicks != kIdleTicksToHide) {
        return;
    }
    const bool shown = m_idleTicks == 0;
    m_foot->setVisible(m_itemOpen && shown);
    if (m_head->isHidden() == shown) {
        m_head->setVisible(shown);
        const bool blank = window()->isFullScreen() && !shown;
        setCursor(blank ? Qt::BlankCursor : Qt::ArrowCursor);
    }
}

void WMain::SetSidebarBelow(bool below)
{
    m_sidebarBelow = below;
    ShowSidebarIcons();
}

void WMain::SetSidebarOpen(bool open)
{
    m_sidebarOpen = open;
    ShowSidebarIcons();
}

void WMain::ShowSidebarIcons()
{
    const QString icon = !m_sidebarOpen ? QStringLiteral("side")
                         : m_sidebarBelow ? QStringLiteral("side_on_v")
                                          : QStringLiteral("side_on");
    m_side->SetIcon(icon);
    m_foot->SideButton()->SetIcon(icon);
}

void WMain::PrepareCourse(const QString &pictureFolder, const QString &pictureName)
{
    m_load->Hide();
    m_image->SetFolder(pictureFolder);
    m_pictureName = pictureName;
    m_betweenItems = true;
    m_image->Show(pictureName);
    UseCurrentVideoOutput();
}

void WMain::UseCurrentVideoOutput()
{
    if (!VideoOutputOutdated(m_video, m_videoSettings))
        return;
    delete m_video;
    m_video = CreateVideoOutput(this);
    m_videoSettings = VideoOutputSettings::Current();
    Layout();
}

void WMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void WMain::Layout()
{
    const QRect area = rect();
    m_logo->setGeometry(area);
    m_head->setGeometry(0, 0, area.width(), m_head->height());
    if (!m_ready)
        return;
    if (m_video) {
        const QRect video = FitVideo(area.size(), QSize(m_videoWidth, m_videoHeight));
        // A sound item has no video size; its output is hidden and keeps its place.
        if (!video.isEmpty())
            m_video->Place(video.topLeft(), video.size());
    }
    for (QWidget *cover : {static_cast<QWidget *>(m_load), m_examView, m_textView, static_cast<QWidget *>(m_image),
                           static_cast<QWidget *>(m_error)})
        if (cover)
            cover->setGeometry(area);
    m_side->move(area.width() - kSideButtonInset, area.height() - kSideButtonInset);
    m_foot->setGeometry(0, area.height() - m_foot->height(), area.width(), m_foot->height());
}
