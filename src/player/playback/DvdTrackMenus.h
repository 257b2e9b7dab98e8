#pragma once
#include <QObject>
#include <QString>

#include <array>

class DvdNavigator;
class MediaEngine;
struct DvdAudioAttributes;

// The audio-language and subtitle submenus of the video's pop-up menu, as
// data: eight audio items (tags 0..7, the disc's audio streams), "Subtitle
// Off", and twenty subtitle items (tags 0..19, the subpicture streams). Each
// item is hidden until a chapter start fills it from the disc; the audio
// items are one radio group, "Subtitle Off" and the subtitle items another.
// The window shows what this holds (changed()) and calls the handlers.
// Threading: user-interface thread only.
class DvdTrackMenus : public QObject
{
    Q_OBJECT
public:
    static constexpr int AudioItems = 8;
    static constexpr int SubtitleItems = 20;
    static constexpr int MaxLanguageName = 50;

    struct Item {
        QString caption;
        bool visible = false;
        bool checked = false;
    };

    // `engine` and `navigator` may be null (no DVD navigation: nothing to fill).
    DvdTrackMenus(MediaEngine *engine, DvdNavigator *navigator, QObject *parent = nullptr);

    const Item &audioItem(int index) const { return m_audio.at(size_t(index)); }
    const Item &subtitleItem(int index) const { return m_subtitles.at(size_t(index)); }
    bool subtitleOffChecked() const { return m_subtitleOff; }

    // Start of a DVD entry: every audio and subtitle item hidden.
    void hideAll();
    // MsPlayer1DVDChapterStart: the items filled from the disc again.
    void MsPlayer1DVDChapterStart();
    // The audio item with `tag` chosen: that stream plays, its item ticked.
    void Menu_Audio_Track1Click(int tag);
    // The subtitle item with `tag` chosen: that subpicture stream shown.
    void Menu_Subtitle_Track1Click(int tag);
    // "Subtitle Off".
    void Menu_Subtitle_Track32Click();

    // "<language>, <format> <rate>Hz <channels> Channels".
    static QString audioCaption(const DvdAudioAttributes &attributes);
    // The name the pop-up menu gives an audio format code.
    static QString formatName(int code);
    // The system's name of a language given by its ISO 639 code ("English
    // (United States)" for "en"), at most 50 characters.
    static QString languageName(const QString &code);

signals:
    void changed();

private:
    bool navigatorReady() const;
    void tickAudio(int index);
    void tickSubtitle(int index);

    MediaEngine *m_engine;
    DvdNavigator *m_navigator;
    std::array<Item, AudioItems> m_audio;
    std::array<Item, SubtitleItems> m_subtitles;
    bool m_subtitleOff = true;
};
