#pragma once

#include "VideoOutput.h"

#include <QWidget>

class BButton;
class MError;
class MImage;
class MLoad;
class MVideo;
class WFoot;
class WHead;
class WLogo;
struct AVFrame;
struct MediaItem;

// The player area: stacks the start view, the picture output, the sound
// item picture, the loading overlay, the text and exam views, the error
// overlay, the control bar, a sidebar button and the head bar; lays them out
// on every resize and hides the head and controls while the user is idle.
// The main window decides the transitions. Interface thread only.
class WMain : public QWidget
{
    Q_OBJECT

public:
    explicit WMain(QWidget *parent = nullptr);

    // The text and exam views are built by the course screens, after the
    // player area; either may be null until it exists. The area adopts them.
    void SetViews(QWidget *textView, QWidget *examView);

    // Hides every item overlay and the controls; the picture output forgets its video.
    void ResetView();
    // No course open.
    void ShowStartView();
    // A course open, no item.
    void ShowCoursePicture();
    // The course picture has just been fetched: shown if the area still
    // shows the course between items.
    void CoursePictureArrived();
    void ShowLoading(double fraction, const QString &text);
    void Started(const MediaItem &item, int width, int height);
    // Takes ownership of frame.
    void Paint(AVFrame *frame);
    void ShowError(int code, int value, const QString &text);
    // The caller has filled the view with the item.
    void ShowText();
    void ShowExam();
    // true on user activity, false on each tick of the main window's idle timer.
    void Activity(bool active);
    void SetSidebarBelow(bool below);
    void SetSidebarOpen(bool open);
    // pictureFolder is the course's "data" folder; the exam view's folder is
    // the caller's to set. Replaces the picture output when its settings changed.
    void PrepareCourse(const QString &pictureFolder, const QString &pictureName);

    WHead *Head() const { return m_head; }
    WFoot *Foot() const { return m_foot; }
    MError *ErrorOverlay() const { return m_error; }
    MLoad *Load() const { return m_load; }
    MImage *Image() const { return m_image; }
    WLogo *Logo() const { return m_logo; }
    BButton *SideButton() const { return m_side; }
    MVideo *VideoOutput() const { return m_video; }
    bool ItemOpen() const { return m_itemOpen; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    // Replaces the picture output when the video settings changed since it was made.
    void UseCurrentVideoOutput();
    void ShowSidebarIcons();
    void ShowView(QWidget *view);

    bool m_ready = false;
    bool m_sidebarBelow = false;
    bool m_sidebarOpen = false;
    bool m_itemOpen = false;
    // The course picture is the state shown: a course open, no item, no overlay.
    bool m_betweenItems = false;
    // The size of the last video started; placing the output keeps its aspect.
    int m_videoWidth = 1280;
    int m_videoHeight = 720;
    int m_idleTicks = 0;
    QString m_pictureName;

    // Children, owned through the widget tree.
    WLogo *m_logo;
    WHead *m_head;
    MImage *m_image;
    MLoad *m_load;
    QWidget *m_examView = nullptr;
    QWidget *m_textView = nullptr;
    BButton *m_side;
    MError *m_error;
    WFoot *m_foot;
    MVideo *m_video = nullptr;
    VideoOutputSettings m_videoSettings;
};
