// The room's sound output under a PulseAudio server of the test's own (a
// null sink, "Singer Room"): the manager lists it by name and description and
// stores it as [Media] AudioSink; the player plays to it while it is there and
// falls back to the default output, with one message, when it is gone.
#include "manager/core/ManagerData.h"
#include "manager/ui/SettingsTab.h"
#include "player/session/PlayerStartup.h"
#include "shared/AudioOutputs.h"
#include "shared/MediaSettings.h"
#include "shared/ProgramFolder.h"
#include "shared/ScoreSettings.h"
#include "support/TestDatabases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

using namespace Qt::StringLiterals;

// All slots share one pulseaudio server started in initTestCase and stopped in cleanupTestCase;
// they rely on the singer_room sink and singer_mic source it loads.
class AudioOutputsTest : public QObject
{
    Q_OBJECT
private:
    // The temporary folder holds the server's socket and is its runtime and home folder, so the
    // user's own sound setup is not used.
    QTemporaryDir m_runtime;
    QProcess m_pulse;

private slots:
    void initTestCase()
    {
        // GStreamer must be initialised before listsTheDevice parses a sink description.
        gst_init(nullptr, nullptr);
        const QString socket = m_runtime.filePath(u"native"_s);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables are set only in the child's environment, not in the test process.
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.insert(u"HOME"_s, m_runtime.path());
        m_pulse.setProcessEnvironment(env);
        m_pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // It runs in the foreground so QProcess owns it; -n skips the default configuration, an
        // exit-idle-time of -1 keeps it alive while idle, and the socket accepts clients without
        // authentication.
        m_pulse.start(u"pulseaudio"_s, {u"--daemonize=no"_s, u"-n"_s, u"--exit-idle-time=-1"_s, u"--disable-shm=yes"_s,
                                        u"--use-pid-file=no"_s, u"--system=no"_s,
                                        u"--load=module-native-protocol-unix auth-anonymous=1 socket="_s + socket,
                                        u"--load=module-null-sink sink_name=singer_room "
                                        "sink_properties=device.description=Singer_Room"_s,
                                        u"--load=module-null-source source_name=singer_mic "
                                        "description=Singer_Mic"_s});
        QVERIFY2(m_pulse.waitForStarted(5000), "pulseaudio (Debian package pulseaudio) does not start");
        // The socket file appears once the protocol module is loaded; only then is PULSE_SERVER
        // pointed at it.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000));
        // qputenv changes this process's environment, so AudioOutputs and GStreamer's pulse
        // elements connect to the test server.
        qputenv("PULSE_SERVER", (u"unix:"_s + socket).toUtf8());
        // The server answers once its modules are loaded.
        QVERIFY(QTest::qWaitFor([] { return !AudioOutputs::list().isEmpty(); }, 10000));
    }

    void cleanupTestCase()
    {
        // The server is asked to stop and given up to five seconds to exit.
        m_pulse.terminate();
        m_pulse.waitForFinished(5000);
    }

    void listsTheDevice()
    {
        const QList<AudioOutputs::Output> outputs = AudioOutputs::list();
        const auto room = std::find_if(outputs.begin(), outputs.end(),
                                       [](const AudioOutputs::Output &o) { return o.name == u"singer_room"_s; });
        QVERIFY(room != outputs.end());
        QCOMPARE(room->description, u"Singer_Room"_s);
        // The stored form is a GStreamer sink description with the device name quoted, and
        // deviceOf recovers the bare name from it.
        QCOMPARE(room->sink, u"pulsesink device=\"singer_room\""_s);
        QCOMPARE(AudioOutputs::deviceOf(room->sink), u"singer_room"_s);
        // What is stored can be made into the player's sink.
        GError *error = nullptr;
        // TRUE adds ghost pads for unlinked pads; a description that cannot be built yields a null
        // bin.
        GstElement *sink = gst_parse_bin_from_description(room->sink.toUtf8().constData(), TRUE, &error);
        QVERIFY(sink);
        gst_object_unref(sink);
    }

    // [Media] AudioSink as the player reads it at start.
    void playerUsesOrFallsBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        QTest::addColumn<bool>("notice");
        QTest::newRow("connected") << u"pulsesink device=\"singer_room\""_s << u"pulsesink device=\"singer_room\""_s
                                   << false;
        // A device not present falls back to autoaudiosink with a notice naming it, whether its
        // name is quoted or not.
        QTest::newRow("gone") << u"pulsesink device=\"usb_room_gone\""_s << u"autoaudiosink"_s << true;
        QTest::newRow("gone, written by hand") << u"pulsesink device=usb_room_gone"_s << u"autoaudiosink"_s << true;
        QTest::newRow("default") << QString() << u"autoaudiosink"_s << false;
        // A sink with no device property is used unchanged and raises no notice.
        QTest::newRow("a sink without a device") << u"alsasink"_s << u"alsasink"_s << false;
    }

    void playerUsesOrFallsBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QFETCH(bool, notice);
        QTemporaryDir folder;
        // MediaSettings::write takes the folder with a trailing slash, here with a loudness target
        // of -16.
        MediaSettings::write(folder.path() + u'/', stored, -16);
        const MediaOutputSettings outputs = PlayerStartup::mediaOutputs(folder.path() + u'/');
        QCOMPARE(outputs.audioSink, used);
        QCOMPARE(!outputs.audioNotice.isEmpty(), notice);
        if (notice)
            QVERIFY(outputs.audioNotice.contains(u"usb_room_gone"_s));
    }

    // The manager's settings tab lists it and stores the choice and the target.
    void settingsTabStoresTheChoice()
    {
        TestLibrary lib;
        ProgramFolder::setPath(lib.folder());
        ManagerData data(lib.folder());
        SettingsTab tab(data);
        auto *combo = tab.findChild<QComboBox *>(u"Combo_AudioOutput"_s);
        auto *target = tab.findChild<QDoubleSpinBox *>(u"Spin_LoudnessTarget"_s);
        QVERIFY(combo && target);
        // With nothing stored, the loudness target shows -16.
        QCOMPARE(target->value(), -16.0);
        const int room = combo->findData(u"pulsesink device=\"singer_room\""_s);
        QVERIFY(room > 0);
        // Each connected output is shown as its description followed by its name in parentheses.
        QCOMPARE(combo->itemText(room), u"Singer_Room (singer_room)"_s);
        combo->setCurrentIndex(room);
        target->setValue(-18);
        // Calling the save slot directly stores both choices; the reads that follow show that the
        // manager's settings and the player's start agree.
        tab.Btn2S_SaveClick();
        QCOMPARE(MediaSettings::audioSink(lib.folder()), u"pulsesink device=\"singer_room\""_s);
        QCOMPARE(MediaSettings::loudnessTarget(lib.folder()), -18.0);
        QCOMPARE(PlayerStartup::mediaOutputs(lib.folder()).audioSink, u"pulsesink device=\"singer_room\""_s);

        // A stored output that is not connected stays selectable as it is.
        MediaSettings::write(lib.folder(), u"pulsesink device=\"usb_room_gone\""_s, -18);
        // loadSound rereads the settings, and the unconnected sink stays selected with a "not
        // connected" mark instead of being replaced.
        tab.loadSound();
        QCOMPARE(combo->currentData().toString(), u"pulsesink device=\"usb_room_gone\""_s);
        QVERIFY(combo->currentText().contains(u"not connected"_s));
    }

    // The singer's input for the score: listed without the outputs' monitors,
    // stored as [Score] Input beside the score's two switches.
    void settingsTabStoresTheScoreInput()
    {
        // PulseAudio gives each sink a monitor source whose name ends in .monitor; none of them
        // may be offered as an input.
        const QList<AudioOutputs::Output> inputs = AudioOutputs::inputs();
        QVERIFY(std::none_of(inputs.begin(), inputs.end(),
                             [](const AudioOutputs::Output &i) { return i.name.endsWith(u".monitor"_s); }));
        TestLibrary lib;
        ProgramFolder::setPath(lib.folder());
        ManagerData data(lib.folder());
        SettingsTab tab(data);
        auto *combo = tab.findChild<QComboBox *>(u"Combo_ScoreInput"_s);
        auto *enabled = tab.findChild<QCheckBox *>(u"Check_ScoreEnabled"_s);
        auto *pitchLine = tab.findChild<QCheckBox *>(u"Check_ScorePitchLine"_s);
        QVERIFY(combo && enabled && pitchLine);
        QVERIFY(!enabled->isChecked());                       // off until the venue turns it on
        QCOMPARE(combo->currentData().toString(), QString()); // the default input
        const int mic = combo->findData(u"pulsesrc device=\"singer_mic\""_s);
        QVERIFY(mic > 0);
        QCOMPARE(combo->itemText(mic), u"Singer_Mic (singer_mic)"_s);
        // No item mentions Singer_Room, so the room sink's monitor is absent from the input list.
        QCOMPARE(combo->findText(u"Singer_Room"_s, Qt::MatchContains), -1);
        combo->setCurrentIndex(mic);
        enabled->setChecked(true);
        tab.Btn2S_SaveClick();
        ScoreSettings::Values stored = ScoreSettings::read(lib.folder());
        // Enabled with a real input and no pitch line, the stored values count as scoring.
        QVERIFY(stored.enabled && !stored.pitchLine && stored.scores());
        QCOMPARE(stored.input, u"pulsesrc device=\"singer_mic\""_s);

        // Choosing the NoInput entry keeps scoring enabled in the settings, but scores() turns
        // false because there is nothing to listen to.
        combo->setCurrentIndex(combo->findData(ScoreSettings::NoInput));
        pitchLine->setChecked(true);
        tab.Btn2S_SaveClick();
        stored = ScoreSettings::read(lib.folder());
        QVERIFY(stored.enabled && stored.pitchLine);
        QVERIFY(!stored.scores()); // no input, no score
        // After reloading, the NoInput choice and the pitch-line switch are shown as saved.
        tab.loadSound();
        QCOMPARE(combo->currentData().toString(), ScoreSettings::NoInput);
        QVERIFY(pitchLine->isChecked());
    }
};

// QTEST_MAIN creates a full application, which the SettingsTab widgets need.
QTEST_MAIN(AudioOutputsTest)
#include "tst_audiooutputs.moc"
