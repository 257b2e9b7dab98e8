/*
 * Keeps the DVD menu's audio and subtitle items: their captions, visibility and ticks.
 * MsPlayer1DVDChapterStart() rebuilds them from what the navigator reports for the title playing.
 * The click handlers pass a choice on to the navigator and move the tick. Each change ends with
 * changed() so the menu can be redrawn. The subtitle items and "Subtitle Off" form one radio
 * group, kept by tickSubtitle().
 */
#include "player/playback/DvdTrackMenus.h"

#include "player/media/MediaEngine.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/PlaybackLog.h"

#include <QLocale>

using namespace Qt::StringLiterals;

DvdTrackMenus::DvdTrackMenus(MediaEngine *engine, DvdNavigator *navigator, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_navigator(navigator)
{}

QString DvdTrackMenus::formatName(int code)
{
    // Indexed by the DvdAudioFormat code 0..7; code 8 and any value outside the table read
    // "Other".
    static const char *const names[] = {"AC3", "MPEG1", "MPEG1_DRC", "MPEG2", "MPEG2_DRC", "LPCM", "DTS", "SDDS"};
    if (code < 0 || code >= int(std::size(names)))
        return u"Other"_s;
    return QLatin1String(names[code]);
}

QString DvdTrackMenus::languageName(const QString &code)
{
    QString name;
    const QLocale locale(code);
    // A code QLocale resolves to no real language is shown as it stands, or as "Unknown" when
    // empty. A known territory is appended in parentheses, and the result is cut to
    // MaxLanguageName characters.
    if (!code.isEmpty() && locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) {
        name = QLocale::languageToString(locale.language());
        if (locale.territory() != QLocale::AnyTerritory)
            name += u" ("_s + QLocale::territoryToString(locale.territory()) + u')';
    } else {
        name = code.isEmpty() ? u"Unknown"_s : code;
    }
    return name.left(MaxLanguageName);
}

QString DvdTrackMenus::audioCaption(const DvdAudioAttributes &attributes)
{
    // An attribute set with no language, format 0, 48000 Hz and 6 channels reads "Unknown, AC3
    // 48000Hz 6 Channels".
    return languageName(attributes.language) + u", "_s + formatName(attributes.format) + u' '
           + QString::number(attributes.sampleRate) + u"Hz "_s + QString::number(attributes.channels) + u" Channels"_s;
}

bool DvdTrackMenus::navigatorReady() const
{
    return m_navigator && m_navigator->hasControl();
}

void DvdTrackMenus::hideAll()
{
    for (Item &item : m_audio)
        item.visible = false;
    for (Item &item : m_subtitles)
        item.visible = false;
    emit changed();
}

void DvdTrackMenus::MsPlayer1DVDChapterStart()
{
    // Everything is hidden first, so streams the new title lacks do not stay listed. Without
    // control, the menus end up empty.
    for (Item &item : m_audio)
        item.visible = false;
    for (Item &item : m_subtitles)
        item.visible = false;
    if (!navigatorReady()) {
        emit changed();
        return;
    }
    // Each index is probed in turn; only those the disc describes become visible.
    for (int i = 0; i < AudioItems; ++i) {
        if (const std::optional<DvdAudioAttributes> attributes = m_navigator->audioAttributes(i)) {
            m_audio[size_t(i)].caption = audioCaption(*attributes);
            m_audio[size_t(i)].visible = true;
        }
    }
    for (int j = 0; j < SubtitleItems; ++j) {
        if (const std::optional<QString> language = m_navigator->subpictureLanguage(j)) {
            m_subtitles[size_t(j)].caption = languageName(*language);
            m_subtitles[size_t(j)].visible = true;
        }
    }
    // A stream index of -1, or one beyond the items, leaves no audio item ticked.
    tickAudio(m_navigator->currentAudioStream());
    m_subtitleOff = true;
    const int subpicture = m_navigator->currentSubpictureStream();
    // A subpicture stream outside the items ticks "Subtitle Off" instead.
    if (subpicture >= 0 && subpicture < SubtitleItems)
        tickSubtitle(subpicture);
    else
        tickSubtitle(-1);
    if (m_navigator->subpicturesDisabled()) {
        // Subtitle Off turns the subpictures off, ticks Off and emits changed(), hence the early
        // return without a second emit.
        Menu_Subtitle_Track32Click();
        return;
    }
    emit changed();
}

void DvdTrackMenus::tickAudio(int index)
{
    for (int i = 0; i < AudioItems; ++i)
        m_audio[size_t(i)].checked = i == index;
}

// One radio group: a subtitle item, or "Subtitle Off" when `index` is -1.
void DvdTrackMenus::tickSubtitle(int index)
{
    for (int j = 0; j < SubtitleItems; ++j)
        m_subtitles[size_t(j)].checked = j == index;
    m_subtitleOff = index < 0;
}

void DvdTrackMenus::Menu_Audio_Track1Click(int tag)
{
    if (!navigatorReady() || tag < 0 || tag >= AudioItems)
        return;
    qCDebug(lcPlayback) << "DVD audio stream" << tag;
    // The engine is paused around the stream switch and then run again. A failure to run is
    // logged, and the tick still moves to the chosen stream.
    if (m_engine)
        m_engine->pause();
    m_navigator->selectDvdAudioStream(tag);
    try {
        if (m_engine)
            m_engine->run();
    } catch (const MediaError &error) {
        qCWarning(lcPlayback) << "DVD not resumed after the audio choice:" << error.logText();
    }
    tickAudio(tag);
    emit changed();
}

void DvdTrackMenus::Menu_Subtitle_Track1Click(int tag)
{
    if (!navigatorReady() || tag < 0 || tag >= SubtitleItems)
        return;
    qCDebug(lcPlayback) << "DVD subpicture stream" << tag;
    m_navigator->selectSubpictureStream(tag);
    // Choosing a subtitle also shows the subpictures again after a previous Off.
    m_navigator->setSubpicturesShown(true);
    tickSubtitle(tag);
    emit changed();
}

void DvdTrackMenus::Menu_Subtitle_Track32Click()
{
    if (navigatorReady())
        m_navigator->setSubpicturesShown(false);
    // The tick moves to Off even when the navigator has no control.
    tickSubtitle(-1);
    emit changed();
}
