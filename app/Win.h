#pragma once

#include "CourseLocation.h"
#include "CourseSession.h"
#include "MainWindow.h"
#include "PictureFetcher.h"
#include "PlaybackPositions.h"
#include "ProgressSaves.h"
#include "UploadQueue.h"
#include "WExam.h"
#include "WMedia.h"

#include <QFrame>
#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>

class Decoder;
class ExamClock;
class MExam;
class FocusMark;
class KeyRouter;
class WPane;
enum class FocusKind;
class MError;
class MText;
class QGridLayout;
class QSizeGrip;
class QSqlError;
class WDialog;
class WMain;
class SDownloads;
class SSettings;
class WSide;

// The program's one top-level window: the player area and the sidebar. It
// owns the engine, the network access manager of all course service traffic
// and the open course, and routes the user's input to them. Interface thread
// only.
class Win : public QFrame, public MainWindow
{
    Q_OBJECT

public:
    // examClock: the exam page's time; null for the system clock.
    explicit Win(ExamClock *examClock = nullptr);
    ~Win() override;

    // The window of this run, or nullptr before it is built.
    static Win *Instance();

    // MainWindow
    void Course(const QByteArray &lid, const QByteArray &cid) override;
    void OpenItem(WContent *item) override;
    void DeleteMediaFiles(WMedia *media) override;
    void ChangeCourseFiles(const QByteArray &lid, const QByteArray &cid, const std::function<void()> &change) override;
    void OpenMediaAt(WMedia *media, int second) override;
    void BookmarksChanged(WMedia *media) override;
    void CloseCourse(int code, int detail, const QString &text) override;
    bool DbError(const QSqlError &error) override;
    QByteArray Lid() const override { return m_course.Lid(); }
    QByteArray Cid() const override { return m_course.Cid(); }
    void ShowStartView() override;

    // Ends every opening attempt; a non-zero code is shown on the error
    // overlay and ends the opening.
    void FinishOpen(int code, int detail, const QString &text);
    // Asks for a note and bookmarks the current second of the open lesson
    // (the bookmark key and the control bar's button).
    void AddBookmark();
    // mode -1 toggles, 0 pauses, 1 plays; returns whether it now plays.
    bool SetPlaying(int mode);
    // Plays at (step + 5) / 10 and shows it; warns once about fast rates.
    void Rate(int step);
    // kind < 0: a new record of that kind for the open course, queued and,
    // unless queueOnly, sent. kind >= 0: the id of a stored record to send.
    void Upload(int kind, const QByteArray &payload, bool queueOnly);
    // Fetches every picture a data document names into the course's "data" folder.
    void Images(const QJsonArray &data);
    // The sidebar's courses list, rebuilt; an open course closes first
    // (refused while an exam runs).
    void ShowLibrary();
    // Adds the courses of a package handed to the program, then shows the
    // list; refused while an exam runs.
    void AddCourses(const QString &package);

    WMain *PlayerArea() const { return m_main; }
    MExam *ExamPage() const { return m_examPage; }
    WSide *Sidebar() const { return m_side; }
    SDownloads *Downloads() const { return m_downloads; }
    SSettings *Settings() const { return m_settings; }
    MError *ErrorOverlay() const;
    Decoder *Engine() const { return m_decoder.get(); }
    bool Narrow() const { return m_narrow == 1; }
    bool Topmost() const { return m_topmost; }
    bool Playing() const { return m_playing; }
    bool CourseOpen() const { return m_course.IsOpen(); }
    QString CourseName() const { return m_courseName; }
    QString CourseFolder() const { return m_course.Folder(); }
    const CourseLocation &EngineCourse() const { return m_engineCourse; }
    WContent *CurrentItem() const { return m_currentItem; }
    WMedia *CurrentMedia() const { return m_currentMedia; }
    const PlaybackPositions &Positions() const { return m_positions; }
    ProgressSaves &Progress() { return m_progress; }
    // The exam page says whether an attempt runs; nothing else keeps it.
    bool ExamRunning() const;
    // The ring around the control the keyboard is on.
    FocusMark *FocusRing() const { return m_focusMark.get(); }
    // The keyboard is on one of the player's controls: they stay shown.
    bool KeyboardInPlayerArea() const;
    // What Tab goes through, in order: the sidebar screen's head buttons,
    // search field and rows, then the player area's controls.
    QList<QWidget *> TabChain() const;
    // An update notice waiting for the open item to close (kNoError: none).
    int HeldUpdateNotice() const { return m_heldUpdateNotice; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ConnectEngine();
    void ConnectControls();
    void ConnectCourseSession();
    void ApplyStoredControls();
    void PlaceSidebar();
    bool HandleKey(QKeyEvent *event);
    // A key pressed on the focused control, before the control sees it.
    bool RouteFocusedKey(QWidget *focus, QKeyEvent *event);
    FocusKind FocusKindOf(QWidget *widget) const;
    // The focusable controls in area, in reading order.
    QList<QWidget *> TabStops(QWidget *area) const;
    // The sidebar screen shown, or null.
    WPane *CurrentScreen() const;
    void MoveToRow(QWidget *from, int step);
    void GoBack(QWidget *from);
    // Focus moved by keys: the ring shows, and a scrolling pane brings the
    // control into view.
    void FocusByKeys(QWidget *target, Qt::FocusReason reason = Qt::TabFocusReason);
    // A sidebar screen that a key action brought up takes the focus.
    void FollowScreensByKeys();
    // The screen's first row takes the focus, else its first control, once
    // the screen is shown and enabled.
    void FocusFirstRow(WPane *screen);
    bool FilterPlayerArea(QEvent *event);
    void ShowCourse(const OpenedCourse &course);
    void SetEngineCourse(const CourseLocation &location);
    void ShowUpdateNotice(int code);
    // The notice held back while an item was open, once none is.
    void ShowHeldUpdateNotice();
    void OnStarted(const MediaItem &item, int width, int height);
    void OnLoading(double fraction, const QString &text);
    void OnPlaying(int seconds, bool afterSeek);
    // The watched units of item id changed: its row and the position bar.
    void ShowWatched(const QByteArray &id, const QByteArray &units);
    // Volume in percent, from the control: stored and handed to the engine.
    void ApplyGain(int volume);
    bool SeekButton(Qt::MouseButton button);
    // A media item is current (not only the last media played).
    bool MediaCurrent() const;
    // The engine has an item open, opening or queued.
    bool EngineBusy() const;
    // Playback has stopped: offline downloads go on once the engine has let
    // go of the media file.
    void ResumeDownloadsWhenIdle();
    void OnEngineError(int code, int value, const QString &text);
    void ToggleSidebar();
    void ShowSidebar();
    void ToggleTopmost();
    void ToggleFullScreen();
    void SeekBy(int seconds);
    void ShowExamActive();
    // An exam attempt that counts: reported at once for the exam's own
    // course, and a pass kept in its group's user document.
    void ExamResult(WExam *exam, const QByteArray &lid, const QByteArray &cid, const QByteArray &payload);
    // Leaves the current item: its position is stored, its playback log
    // sent (only queued while the window closes) and the engine stopped.
    void SaveAndStop(bool closingCourse, bool closingWindow);
    // Closing on purpose, however it was asked for.
    void Quit();
    // What every end on purpose does first: leaves the item and keeps the
    // rate and volume.
    void EndOrderly();

    bool m_topmost = false;
    bool m_dragging = false;
    bool m_playing = false;
    int m_narrow = -1;
    QString m_courseName;
    QPoint m_dragAnchor;
    // Declared before its users: they go first, so replies the manager
    // aborts as it goes reach no handler.
    QNetworkAccessManager m_network;
    CourseSession m_course;
    PictureFetcher m_pictures;
    UploadQueue m_uploads;
    CourseLocation m_engineCourse;
    std::unique_ptr<Decoder> m_decoder;
    QPointer<WContent> m_currentItem;
    QPointer<WMedia> m_currentMedia;
    QPointer<WExam> m_currentExam;
    // The current media item's job has reported its start; its position
    // reports count from then on.
    bool m_mediaStarted = false;
    // An update notice that arrived while an item was open (kNoError: none).
    int m_heldUpdateNotice = 0;
    QSizeGrip *m_grip;
    QGridLayout *m_layout;
    WMain *m_main;
    WSide *m_side;
    SDownloads *m_downloads;
    SSettings *m_settings;
    MText *m_text;
    std::unique_ptr<ExamClock> m_systemClock;
    MExam *m_examPage;
    PlaybackPositions m_positions;
    // Where the next media item opens instead of its resume point (-1: there),
    // and where the one opening seeks once it has started.
    int m_openAt = -1;
    int m_seekOnStart = -1;
    ProgressSaves m_progress{m_positions};
    QPointer<WDialog> m_rateNotice;
    bool m_closing = false;
    // A key action is changing the sidebar screen; the next one shown takes the focus.
    bool m_keysFollowScreen = false;
    // Last, so they go first: they call into everything above and follow
    // the focus as the window's children go.
    std::unique_ptr<FocusMark> m_focusMark;
    std::unique_ptr<KeyRouter> m_keys;
};
