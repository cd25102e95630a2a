/*
 * Builds the settings screen section by section and writes each choice to Config as soon as it is
 * made; there is no step that applies them together. Fields get their starting values before their
 * handlers are connected, so that opening the screen does not count as a change by the user. The
 * two night download boxes depend on each other and also pass their window of hours to the
 * downloads screen. The audio outputs are listed on a worker thread each time the screen is shown,
 * and the device box is refilled on the interface thread when the list is ready.
 */
#include "SSettings.h"

#include "AudioFormatChoice.h"
#include "BButton.h"
#include "Config.h"
#include "Database.h"
#include "Deployment.h"
#include "Languages.h"
#include "Platform.h"
#include "ProgramEnd.h"
#include "SDownloads.h"
#include "TextRoom.h"
#include "WDialog.h"
#include "WSlider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace {

constexpr int kFormMargin = 15;
constexpr int kLabelSpacing = 15;
constexpr int kRowSpacing = 10;
constexpr int kSectionGap = 15;
constexpr int kBufferLabelWidth = 70;
constexpr int kQualitySpacing = 25;
constexpr int kLastHour = 23;
constexpr int kMaxBuffer = 99;
constexpr int kComboMinimumChars = 6;

// These entries double as values: handlers compare the chosen text with them, so they are not
// translated.
const QString kOff = QStringLiteral("Off");
const QString kAuto = QStringLiteral("Auto");

QLabel *SectionHeader(const QString &title, bool first, QFormLayout *form)
{
    auto *header = new QLabel(title);
    header->setObjectName(QStringLiteral("sect"));
    // The style sheet gives the bottom margin; sections after the first keep a gap above.
    header->setContentsMargins(0, first ? 0 : kSectionGap, 0, 0);
    form->addRow(header);
    return header;
}

// Boxes and the slider read left to right in every language and fill their row.
void FixedFlow(QWidget *field)
{

    // A long entry (a device name) must not widen the sidebar.
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(kComboMinimumChars);
    }
    field->setLayoutDirection(Qt::LeftToRight);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// No handler is connected yet, so filling the box stores nothing. If current is not among the
// entries, the box stays on the first one.
QComboBox *Combo(const QStringList &entries, const QString &current)
{
    auto *box = new QComboBox;
    box->addItems(entries);
    box->setCurrentText(current);
    FixedFlow(box);
    return box;
}

// A check box ticked by a stored flag or number; a click stores 0 or 1.
template <typename T>
QCheckBox *FlagBox(const QString &text, const char *key, std::atomic<T> Config::*field, QFormLayout *form)
{
    auto *box = new QCheckBox(text);
    box->setChecked((Config::Get().*field).load() != 0);
    // The clicked signal comes from the user's action only, so the setChecked above does not save
    // the value again. The handler keeps the bare key pointer, so callers must pass a string that
    // lives as long as the box, such as a literal.
    QObject::connect(box, &QCheckBox::clicked, box, [key, field](bool on) {
        Config &config = Config::Get();
        config.*field = T(on ? 1 : 0);
        config.SaveInt(QLatin1String(key), on ? 1 : 0);
    });
    form->addRow(box);
    return box;
}

// Both ends are included: Hours(23, 24) gives "23" and "24". A first hour beyond the last gives an
// empty list.
QStringList Hours(int first, int last)
{
    QStringList hours;
    for (int hour = first; hour <= last; ++hour)
        hours << QString::number(hour);
    return hours;
}

QString BufferText(int megabytes)
{
    return SSettings::tr("Buffer") + QLatin1Char(' ') + QString::number(megabytes) + QStringLiteral("MB");
}

} // namespace

// The sections are added to the form in the order in which they appear. They must be built before
// the wheel handling at the end, which needs m_buffer and looks up the boxes among the children of
// content.
SSettings::SSettings(SDownloads *downloads, QWidget *parent)
    : WPane(tr("Settings"), parent)
    , m_downloads(downloads)
    , m_listDevices(DefaultRealmOutputNames)
{
    m_help = new BButton(QStringLiteral("help"), tr("Settings Help"), 18, 30, 30, 0, this);
    TitleRow()->addWidget(m_help);
    connect(m_help, &QPushButton::clicked, this,
            [] { Platform::Get().OpenUrl(Deployment::Get().HelpPage(QStringLiteral("/player/help/setting"))); });

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    form->setHorizontalSpacing(kLabelSpacing);
    form->setVerticalSpacing(kRowSpacing);
    form->setLabelAlignment(Qt::AlignLeft);
    contentLayout->addLayout(form);
    contentLayout->addStretch();

    InitGeneral(form);
    InitNightDownload(form);
    InitNetwork(form);
    InitVideo(form);
    InitAudio(form);
    InitActions(form);
    Body()->setWidget(content);

    // The wheel scrolls the screen; it changes a box or the slider only once
    // the user has given it the focus (a click, the tab key).
    QList<QWidget *> fields{m_buffer};
    // The form has made content the parent of the boxes, so this finds those of every section, and
    // a box added to a section later is covered too.
    for (QComboBox *box : content->findChildren<QComboBox *>())
        fields << box;
    for (QWidget *field : fields) {
        // Strong focus leaves out focus by wheel, which boxes accept by default; otherwise the
        // first turn of the wheel could give a box the focus and the next would change its value.
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(this);
    }
}

bool SSettings::eventFilter(QObject *watched, QEvent *event)
{
    // The widget type is checked before the cast. Events other than the wheel, and the wheel over
    // a field that has the focus, take the normal path.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType() || static_cast<QWidget *>(watched)->hasFocus())
        return WPane::eventFilter(watched, event);
    // Returning true keeps the field from seeing the event, and the ignored state is what makes Qt
    // offer it to the parent widget.
    event->ignore(); // passes on to the scrolling body
    return true;
}

SSettings::~SSettings()
{
    // The listing may not outlive the screen (nor the program, whose end may come first).
    if (m_listing) {
        // A QThread must not be deleted while it runs, so closing the screen can block here until
        // the listing returns.
        m_listing->wait();
        delete m_listing;
    }
}

void SSettings::InitGeneral(QFormLayout *form)
{
    Config &config = Config::Get();
    SectionHeader(tr("General Settings"), true, form);
    m_language = Combo(InterfaceLanguages(), config.plang);
    form->addRow(tr("Language"), m_language);
    // Connected after the stored language has been selected; the other way round, building the
    // screen could already bring up the restart question.
    connect(m_language, &QComboBox::currentTextChanged, this, &SSettings::OnLanguage);
    m_continue = FlagBox(tr("Continue Playback"), "pcont", &Config::pcont, form);
    m_pauseOnFocus = FlagBox(tr("Pause on Focus Lost"), "ppause", &Config::ppause, form);
}

// Sets up the two hour boxes, with -1 as the stored form of "Off". Both branches end in SetWindow,
// so the downloads screen receives its window as soon as this screen is built, without waiting for
// a change.
void SSettings::InitNightDownload(QFormLayout *form)
{
    SectionHeader(tr("Night Download"), false, form);
    m_from = Combo(QStringList{kOff} + Hours(0, kLastHour), kOff);
    m_till = Combo({kOff}, kOff);
    m_till->setEnabled(false);
    form->addRow(tr("From"), m_from);
    form->addRow(tr("Till"), m_till);
    auto *note = new QLabel(QStringLiteral("<div>") + tr("Dl Warn.") + QStringLiteral("</div>"));
    note->setWordWrap(true);
    form->addRow(note);

    const int storedFrom = Config::Get().dlfrom;
    if (storedFrom == -1) {
        m_fromHour = -1;
        m_downloads->SetWindow(-1, 0);
    } else {
        // Runs the handler below even when the box already shows that hour.
        m_from->blockSignals(true);
        // A stored number outside 0 to 23 matches no entry; the box then stays on "Off", and the
        // call to OnFrom below stores -1 in its place.
        m_from->setCurrentText(QString::number(storedFrom));
        m_from->blockSignals(false);
        // With the signal blocked, this direct call is the one run of the handler: it fills the
        // second box, enables it and passes on the window.
        OnFrom(m_from->currentText());
    }
    connect(m_from, &QComboBox::currentTextChanged, this, &SSettings::OnFrom);
    connect(m_till, &QComboBox::currentTextChanged, this, &SSettings::OnTill);
}

void SSettings::InitNetwork(QFormLayout *form)
{
    Config &config = Config::Get();
    SectionHeader(tr("Network Settings"), false, form);
    m_bufferLabel = new QLabel;
    m_buffer = new WSlider(1, kMaxBuffer, config.pcache);
    m_buffer->setOrientation(Qt::Horizontal);
    FixedFlow(m_buffer);
    // Needs both the label and the slider, so it comes after the two are made. It reads the value
    // back from the slider, which is the one on display.
    ShowBuffer(m_buffer->value());
    form->addRow(m_bufferLabel, m_buffer);
    // Wide enough for any size, so that the slider stays put while it moves.
    m_bufferLabel->setFixedWidth(TextRoom(m_bufferLabel, {BufferText(kMaxBuffer)}, QSize(kBufferLabelWidth, 0)).width());
    // Reads the slider when called, not when created, so the release handler and the step handler
    // share it and store the current position.
    const auto store = [this] {
        Config &config = Config::Get();
        config.pcache = m_buffer->value();
        config.SaveInt(QStringLiteral("pcache"), config.pcache);
    };
    connect(m_buffer, &QSlider::valueChanged, this, [this, store](int megabytes) {
        ShowBuffer(megabytes);
        // A drag (from the press that moves the handle to the pointer) is
        // stored once, on release; a step by the wheel or a key has no release.
        if (!m_buffer->isSliderDown() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            store();
    });
    connect(m_buffer, &QSlider::sliderReleased, this, store);
    m_low = FlagBox(tr("Download Low Complexity File"), "vlow", &Config::vlow, form);
}

void SSettings::InitVideo(QFormLayout *form)
{
    Config &config = Config::Get();
    SectionHeader(tr("Video Settings"), false, form);
    m_gpu = FlagBox(tr("Render Video Using GPU"), "vgpu", &Config::vgpu, form);

    auto *group = new QGroupBox;
    group->setFlat(true);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kQualitySpacing);
    m_quality = new QButtonGroup(group);
    const QString levels[] = {tr("High"), tr("Medium"), tr("Low")};
    // The button ids are the stored values: 1 is High, 2 Medium and 3 Low, hence the index level -
    // 1 into the names. A stored value outside this range leaves all three buttons unticked.
    for (int level = 1; level <= 3; ++level) {
        auto *button = new QRadioButton(levels[level - 1], group);
        button->setChecked(level == config.vquality);
        m_quality->addButton(button, level);
        row->addWidget(button);
    }
    row->addStretch();
    form->addRow(tr("Quality"), group);
    // This signal follows clicks, not setChecked, so ticking the stored level above saves nothing.
    connect(m_quality, &QButtonGroup::idClicked, this, [this](int level) {
        if (!m_quality->button(level)->isChecked())
            return;
        Config &config = Config::Get();
        config.vquality = level;
        config.SaveInt(QStringLiteral("vquality"), level);
    });
}

void SSettings::InitAudio(QFormLayout *form)
{
    Config &config = Config::Get();
    SectionHeader(tr("Audio Settings"), false, form);
    // The outputs are added when the screen is shown.
    m_device = Combo({QLatin1String(Config::kDefaultDevice)}, QLatin1String(Config::kDefaultDevice));
    form->addRow(tr("Device"), m_device);
    // Any change of the box's text lands here, including one made by code, which is why
    // ShowDevices silences the box while it refills it.
    connect(m_device, &QComboBox::currentTextChanged, this,
            [](const QString &name) { Config::Get().SetAudioDevice(name); });

    m_sampleType = Combo({kAuto, QStringLiteral("Float"), QStringLiteral("Int16"), QStringLiteral("Int32"),
                          QStringLiteral("UInt8")},
                         config.SampleType());
    form->addRow(tr("Sample Type"), m_sampleType);
    connect(m_sampleType, &QComboBox::currentTextChanged, this,
            [](const QString &type) { Config::Get().SetSampleType(type); });

    // Rate 0 stands for "Auto" in Config. A stored rate that is not in this list shows "Auto" too,
    // but the stored number stays until the user picks another entry.
    m_sampleRate = Combo({kAuto, QStringLiteral("48000"), QStringLiteral("44100"), QStringLiteral("32000"),
                          QStringLiteral("24000"), QStringLiteral("22050"), QStringLiteral("16000"),
                          QStringLiteral("12000"), QStringLiteral("11025"), QStringLiteral("8000")},
                         config.arate == 0 ? kAuto : QString::number(config.arate));
    form->addRow(tr("Sample Rate"), m_sampleRate);
    connect(m_sampleRate, &QComboBox::currentTextChanged, this, [](const QString &text) {
        Config &config = Config::Get();
        // "44100" is stored as 44100 and "Auto" as 0.
        config.arate = text.compare(kAuto, Qt::CaseInsensitive) == 0 ? 0 : text.toInt();
        config.SaveInt(QStringLiteral("arate"), config.arate);
    });

    m_mono = FlagBox(tr("Mono Audio"), "amono", &Config::amono, form);
    m_amplify = FlagBox(tr("Amplify Audio"), "aamp", &Config::aamp, form);
}

void SSettings::InitActions(QFormLayout *form)
{
    m_reset = new QPushButton(tr("Reset Database"));
    m_reset->setObjectName(QStringLiteral("reset"));
    m_reset->setFlat(true);
    form->addRow(m_reset);
    connect(m_reset, &QPushButton::clicked, this, &SSettings::AskReset);
}

void SSettings::OnLanguage(const QString &language)
{
    // The choice goes to Config before the question is asked, so it holds whichever button is
    // pressed. The texts on this screen were translated when it was built and do not change by
    // themselves.
    Config::Get().SetLanguage(language);
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Later"));
    dialog->AddButton(tr("Restart"), [] { ProgramEnd::Restart(); });
    dialog->SetText(tr("Language Change Restart."), true);
}

// Stores the start hour and rebuilds the end box so that it offers only later hours, up to 24.
// "Off" disables the end box but leaves dltill alone, so the earlier end hour is considered again
// when a start hour is next chosen.
void SSettings::OnFrom(const QString &text)
{
    Config &config = Config::Get();
    const int from = text.compare(kOff, Qt::CaseInsensitive) == 0 ? -1 : text.toInt();
    config.dlfrom = from;
    config.SaveInt(QStringLiteral("dlfrom"), from);
    m_till->setEnabled(from != -1);
    if (from == -1) {
        m_fromHour = -1;
        m_downloads->SetWindow(-1, 0);
        return;
    }
    // Clearing and refilling change the current text. Unblocked, that would run OnTill with an
    // empty text, which reads as 0, and overwrite the stored end hour before it is used below.
    m_till->blockSignals(true);
    m_till->clear();
    m_till->addItems(Hours(from + 1, 24));
    // Keeps the end after the start: from 22 with a stored end of 6 gives 23, while from 8 with a
    // stored end of 12 keeps 12. From 23 leaves 24 as the one entry.
    const int till = qMax(config.dltill.load(), from + 1);
    config.dltill = till;
    config.SaveInt(QStringLiteral("dltill"), till);
    m_till->setCurrentText(QString::number(till));
    // OnTill pairs a new end hour with this member, so it has to match the start hour in the box
    // before the signals are let through again.
    m_fromHour = from;
    m_downloads->SetWindow(from, till);
    m_till->blockSignals(false);
}

// The end box is enabled only while a start hour is set, and its entries all lie after that hour,
// so the text is a plain number and the window needs no further check here.
void SSettings::OnTill(const QString &text)
{
    Config &config = Config::Get();
    const int till = text.toInt();
    config.dltill = till;
    config.SaveInt(QStringLiteral("dltill"), till);
    m_downloads->SetWindow(m_fromHour, till);
}

void SSettings::ShowBuffer(int megabytes)
{
    m_bufferLabel->setText(BufferText(megabytes));
    // The label is a separate widget, so the slider takes over its text to let a screen reader
    // announce the size along with the slider.
    m_buffer->setAccessibleName(m_bufferLabel->text());
}

void SSettings::AskReset()
{
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Cancel"));
    // The reset runs only from this button; Cancel has no action attached.
    dialog->AddButton(QStringLiteral("Reset DB"), [] { ResetDatabase(); });
    dialog->SetText(tr("Reset Database?"), true);
}

void SSettings::showEvent(QShowEvent *event)
{
    WPane::showEvent(event);
    // Each showing lists the outputs again, so that a device plugged in meanwhile appears.
    ListDevices();
}

void SSettings::ListDevices()
{
    // One listing at a time: if the screen is shown again while one is running, that one's result
    // serves this showing as well.
    if (m_listing)
        return;
    // The list is shared by the worker and the finished handler, so it stays alive until both have
    // let go of it. The handler reads it only after the worker's function has returned, so the two
    // do not touch it at once.
    auto names = std::make_shared<QStringList>();
    // The worker gets its own copy of the listing function and no pointer to the screen, so it
    // uses no member from the other thread.
    m_listing = QThread::create([names, list = m_listDevices] { *names = list(); });
    // Delivered on this thread once the listing is done; dropped if the screen is gone.
    connect(m_listing, &QThread::finished, this, [this, names] { ShowDevices(*names); });
    connect(m_listing, &QThread::finished, m_listing, &QObject::deleteLater);
    // Started last, because a quick listing could otherwise finish before the handlers are
    // connected and its result would be lost.
    m_listing->start();
}

void SSettings::ShowDevices(const QStringList &names)
{
    // Clearing the box and adding the first entry change its text. Without the blocker, the
    // handler from InitAudio would pass those texts to SetAudioDevice and replace the user's
    // stored choice.
    const QSignalBlocker quiet(m_device);
    m_device->clear();
    m_device->addItem(QLatin1String(Config::kDefaultDevice));
    m_device->addItems(names);
    // A stored device that is not plugged in now shows the default entry and stays stored.
    m_device->setCurrentText(Config::Get().AudioDevice());
}
