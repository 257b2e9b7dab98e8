/*
 * Plays one room of a venue against a library for a timed run. RoomSession opens the room's
 * library connection and a local queue database and builds the player objects on top of them. Its
 * loop then sleeps until the next due event: a desk poll, pressing OK on messages, a status row,
 * the standing drinks order every 30 s, or the next guest key. A guest task is planned as a queue
 * of closures pressed one at a time, with think or key delays between them. Everything a guest
 * would see as an error goes into the RoomReport, which LoadRoom::run returns. RoomSettings is
 * converted to JSON and back.
 */
#include "LoadRoom.h"

#include "player/core/ArtistBrowser.h"
#include "player/core/CodePad.h"
#include "player/core/NamePad.h"
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongSearch.h"
#include "player/services/DeskPoll.h"
#include "player/services/DrinksOrder.h"
#include "player/services/MessageBoard.h"
#include "player/services/RoomStatusReporter.h"
#include "player/services/ServiceCall.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <deque>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The digits a numeric remote sends on the name pad for a letter: "01" for A ... "26" for Z.
QString remotePair(QChar letter)
{
    // Only meant for ASCII letters. 'c' becomes 'C', 'C' - 'A' + 1 = 3, which gives "03"; 'Z'
    // gives "26".
    const int number = letter.toUpper().unicode() - u'A' + 1;
    return u"%1"_s.arg(number, 2, 10, QLatin1Char('0'));
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The leading letters of a text (an initials key may hold digits or blanks).
QString leadingLetters(const QString &text)
{
    // "ABC1 D" gives "ABC"; a key that begins with a digit or a blank gives an empty string, and
    // callers then try another sample.
    qsizetype n = 0;
    while (n < text.size() && isAsciiLetter(text.at(n)))
        ++n;
    return text.left(n);
}

// Played songs leave the queue in a busy room: it never grows without end.
constexpr int QueueLength = 40;
// Songs the code pad can reach have five-digit codes.
constexpr int HighestCode = 99999;
// Besides what its guests choose, every room orders twice a minute.
constexpr qint64 OrderIntervalMs = 30000;

} // namespace

// Seed and end times are written as doubles, which hold them exactly.
QJsonObject RoomSettings::toJson() const
{
    return {{u"index"_s, index},
            {u"name"_s, name},
            {u"folder"_s, folder},
            {u"engine"_s, library.engine == DatabaseConfig::SQLite ? u"sqlite"_s : u"postgresql"_s},
            {u"file"_s, library.sqliteFile},
            {u"host"_s, library.host},
            {u"port"_s, library.port},
            {u"database"_s, library.name},
            {u"user"_s, library.user},
            {u"languageId"_s, int(languageId)},
            {u"seed"_s, double(seed)},
            {u"runTag"_s, runTag},
            {u"endMs"_s, double(endMs)},
            {u"finalWaitMs"_s, double(finalWaitMs)},
            {u"thinkMinMs"_s, thinkMinMs},
            {u"thinkMaxMs"_s, thinkMaxMs},
            {u"keyMinMs"_s, keyMinMs},
            {u"keyMaxMs"_s, keyMaxMs}};
}

RoomSettings RoomSettings::fromJson(const QJsonObject &json)
{
    RoomSettings s;
    s.index = json.value(u"index"_s).toInt();
    s.name = json.value(u"name"_s).toString();
    s.folder = json.value(u"folder"_s).toString();
    // Any engine text other than "sqlite" is read back as PostgreSQL.
    s.library.engine =
        json.value(u"engine"_s).toString() == u"sqlite"_s ? DatabaseConfig::SQLite : DatabaseConfig::PostgreSQL;
    s.library.sqliteFile = json.value(u"file"_s).toString();
    s.library.host = json.value(u"host"_s).toString();
    s.library.port = json.value(u"port"_s).toInt();
    s.library.name = json.value(u"database"_s).toString();
    s.library.user = json.value(u"user"_s).toString();
    s.languageId = quint16(json.value(u"languageId"_s).toInt());
    s.seed = quint32(json.value(u"seed"_s).toDouble());
    s.runTag = json.value(u"runTag"_s).toString();
    s.endMs = qint64(json.value(u"endMs"_s).toDouble());
    s.finalWaitMs = qint64(json.value(u"finalWaitMs"_s).toDouble());
    s.thinkMinMs = json.value(u"thinkMinMs"_s).toInt();
    s.thinkMaxMs = json.value(u"thinkMaxMs"_s).toInt();
    s.keyMinMs = json.value(u"keyMinMs"_s).toInt();
    s.keyMaxMs = json.value(u"keyMaxMs"_s).toInt();
    return s;
}

namespace {

// One room's objects and its guests' script: the keys still to press, each
// at its own time, and the periodic desk poll.
class RoomSession
{
public:
    // Settings, sample and report are held by reference, so they must outlive the session, as they
    // do within LoadRoom::run. m_chinese decides which search tasks the guests use and which
    // titles they type.
    RoomSession(const RoomSettings &settings, const LibrarySample &sample, RoomReport &report)
        : m_settings(settings)
        , m_sample(sample)
        , m_report(report)
        , m_random(settings.seed)
        , m_chinese(SongFilter::isChineseSystem(settings.languageId))
    {}

    // The queue database gets its schema only when its file does not exist yet; it is cleared on
    // every open, so each run starts with an empty queue. The objects are built in dependency
    // order, since each one takes references to those made before it. The standing order has its
    // own DrinksOrder, so clearing it for the 30 s order does not drop lines a guest is still
    // adding.
    void open()
    {
        m_library = std::make_unique<Database>(m_settings.library);
        const DatabaseConfig queueConfig = DatabaseConfig::queue(m_settings.folder);
        if (!QFileInfo::exists(queueConfig.sqliteFile)) {
            Database created(queueConfig, Database::CreateFile);
            SchemaInstaller::install(created, SchemaInstaller::Queue);
        }
        m_queueDb = std::make_unique<Database>(queueConfig);
        m_queue = std::make_unique<PlayQueue>(*m_queueDb);
        m_queue->open();
        m_queue->setDeletePlayed(true);
        m_queue->clear();
        m_search = std::make_unique<SongSearch>(*m_library);
        m_search->warmUp(); // as Stagebox does when it opens the library
        m_codePad = std::make_unique<CodePad>(*m_search);
        m_artists = std::make_unique<ArtistBrowser>(*m_library, m_settings.folder);
        m_saved = std::make_unique<SavedQueues>(*m_library, *m_queue);
        const RoomIdentity identity(m_settings.name);
        m_order = std::make_unique<DrinksOrder>(*m_library, identity, u"$"_s);
        m_standingOrder = std::make_unique<DrinksOrder>(*m_library, identity, u"$"_s);
        m_call = std::make_unique<ServiceCall>(*m_library, identity);
        m_poll = std::make_unique<DeskPoll>(m_settings.library, identity);
    }

    void run(const std::function<bool()> &deskDone)
    {
        qint64 now = nowMs();
        // First times are random within each interval, so rooms started together do not all act at
        // the same moment.
        qint64 nextPoll = now + m_random.bounded(3000);
        qint64 nextKey = now + m_random.bounded(m_settings.thinkMaxMs);
        qint64 nextStatus = now + m_random.bounded(RoomStatusReporter::WriteIntervalMs);
        qint64 nextOrder = now + m_random.bounded(OrderIntervalMs);
        while (true) {
            now = nowMs();
            if (now >= m_settings.endMs)
                break;
            // The wait runs to the earliest event, and the end time is included so the loop wakes
            // up to stop on time; the NoAck value never wins this minimum.
            const qint64 due =
                qMin(qMin(qMin(nextPoll, nextKey), qMin(m_nextAck, m_settings.endMs)), qMin(nextStatus, nextOrder));
            if (due > now) {
                QThread::msleep(ulong(due - now));
                continue;
            }
            // Each timer is set again from the clock after its action, so a slow action delays the
            // next one instead of causing a burst of catch-up actions.
            if (now >= nextPoll) {
                pollDesk();
                // The poll timer is started again when a run ends.
                nextPoll = nowMs() + 3000;
            }
            if (now >= m_nextAck)
                acknowledge();
            if (now >= nextStatus) {
                writeStatus();
                nextStatus = nowMs() + RoomStatusReporter::WriteIntervalMs;
            }
            if (now >= nextOrder) {
                press([this] { orderNow(); });
                nextOrder = nowMs() + OrderIntervalMs;
            }
            // An empty script plans a new task. A plan can add no keys, for example when no sample
            // fits; then the think delay applies.
            if (now >= nextKey) {
                if (m_keys.empty())
                    planTask();
                if (!m_keys.empty()) {
                    std::function<void()> key = std::move(m_keys.front());
                    m_keys.pop_front();
                    press(key);
                }
                // A key delay is used while the task has keys left, and a think delay once it is
                // done.
                nextKey = nowMs()
                          + (m_keys.empty() ? between(m_settings.thinkMinMs, m_settings.thinkMaxMs)
                                            : between(m_settings.keyMinMs, m_settings.keyMaxMs));
            }
        }
        // The desk's last messages: one more poll once it has sent them, then OK.
        const qint64 giveUp = nowMs() + m_settings.finalWaitMs;
        // On timeout an error is recorded, but the last poll and OK still happen.
        while (!deskDone() && nowMs() < giveUp)
            QThread::msleep(100);
        if (!deskDone())
            m_report.addError(u"the desk did not finish in time"_s);
        pollDesk();
        acknowledge();
    }

private:
    // Inclusive on both ends: between(1000, 4000) gives 1000 to 4000; when high is not above low,
    // the result is low.
    int between(int low, int high) { return high > low ? low + m_random.bounded(high - low + 1) : low; }

    // The list must not be empty.
    template <typename T> const T &pick(const QList<T> &list) { return list.at(m_random.bounded(int(list.size()))); }

    // What a guest would see as an error box (or a notice) is an error of the run.
    void press(const std::function<void()> &key)
    {
        // A caught error is counted, and the rest of the task's keys are dropped, so the next due
        // key plans a new task.
        try {
            key();
        } catch (const VenueError &e) {
            m_report.addError(e.userText());
            m_keys.clear(); // the guest starts over
        } catch (const std::exception &e) {
            m_report.addError(QString::fromLocal8Bit(e.what()));
            m_keys.clear();
        }
    }

    // Records the wall-clock start and the elapsed monotonic time in milliseconds, at nanosecond
    // resolution. A search that throws records nothing. Actions with no result return 0 so the
    // same template fits them.
    template <typename F> auto timed(SearchKind kind, F &&search)
    {
        const qint64 started = nowMs();
        QElapsedTimer timer;
        timer.start();
        auto result = search();
        m_report.searches.append({started, double(timer.nsecsElapsed()) / 1e6, kind});
        return result;
    }

    QString nextTag(const QString &kind)
    {
        // "<runTag>-<room>-<kind><n>", with one counter for every kind: the third tag of room R1
        // with kind "o" and run tag "run" is "run-R1-o3".
        return u"%1-%2-%3%4"_s.arg(m_settings.runTag, m_settings.name, kind).arg(++m_tags);
    }

    void pollDesk()
    {
        const DeskPoll::Result result = m_poll->poll();
        ++m_report.polls;
        if (result.alarm)
            ++m_report.alarmPolls;
        // A notice counts as an error only when it has changed and the library is gone.
        if (result.noticeChanged && m_poll->libraryGone())
            m_report.addError(m_poll->notice());
        // Received messages go to the board and to the report. OK is scheduled 1 to 4 s later only
        // if none is pending, so a second batch before OK shares the first one's time.
        if (!result.messages.isEmpty()) {
            m_board.add(result.messages);
            for (const DeskMessage &m : result.messages) {
                m_report.messageIds.append(m.id);
                m_report.messageTexts.append(m.text);
            }
            // A guest reads the window and presses OK a little later.
            if (m_nextAck == NoAck)
                m_nextAck = nowMs() + between(1000, 4000);
        }
    }

    // The room's status row, as Stagebox writes it every few seconds: what
    // plays (the queue's first entry) and how many wait after it.
    void writeStatus()
    {
        // An empty queue sends a default snapshot. Otherwise the first entry is playing and the
        // rest wait: 5 entries report 4 waiting.
        RoomSnapshot snapshot;
        const QList<QueueEntry> entries = m_queue->entries();
        if (!entries.isEmpty()) {
            snapshot.file = entries.first().filePath;
            snapshot.songName = entries.first().songName;
            snapshot.artist = entries.first().artist;
            snapshot.waiting = int(entries.size()) - 1;
        }
        QElapsedTimer timer;
        timer.start();
        // A failed write is counted apart from guest errors; the wait is recorded either way.
        if (!m_poll->writeStatus(snapshot))
            ++m_report.statusFailures;
        m_report.statusWaits.append(double(timer.nsecsElapsed()) / 1e6);
    }

    // The drinks every room orders besides its guests' choosing: one line of
    // the menu, sent at once.
    void orderNow()
    {
        // The menu is loaded once and kept; an empty menu is tried again at the next order, and no
        // order is sent meanwhile.
        if (m_standingMenu.isEmpty())
            m_standingMenu = m_standingOrder->loadMenu();
        if (m_standingMenu.isEmpty())
            return;
        // Only one line at a time: the previous line is cleared first.
        m_standingOrder->clear();
        MenuItem item = pick(m_standingMenu);
        const QString tag = nextTag(u"o"_s);
        // The tag in the item name lets the check find this order row afterwards.
        item.name += u" #"_s + tag;
        m_standingOrder->addLine(item);
        try {
            // A send that returns false records the tag neither as committed nor as unsure.
            if (m_standingOrder->send())
                m_report.orderTags.append(tag);
        } catch (...) {
            m_report.unsureTags.append(tag);
            m_standingOrder->clear();
            throw;
        }
    }

    void acknowledge()
    {
        // Cleared first, so a failing OK is not tried again on every pass of the loop.
        m_nextAck = NoAck;
        if (m_board.isEmpty())
            return;
        if (!m_board.acknowledge(*m_poll))
            m_report.addError(u"desk messages could not be marked as read"_s);
    }

    void queueSong(const SongRow &song)
    {
        // Keeps the queue under QueueLength before adding, so it holds at most 40 entries.
        while (m_queue->count() >= QueueLength)
            m_queue->remove(1);
        if (m_queue->addSong(song) > 0)
            ++m_report.songsQueued;
    }

    // The next thing the guests do, as a list of keys.
    void planTask()
    {
        // Out of 100 rolls: code 25; initials in Chinese rooms, name elsewhere 20; name 10; artist
        // 20; order 8; call 6; save 7; load 4.
        const int roll = m_random.bounded(100);
        if (roll < 25)
            codeTask();
        else if (roll < 45)
            m_chinese ? initialsTask() : nameTask();
        else if (roll < 55)
            nameTask();
        else if (roll < 75)
            artistTask();
        else if (roll < 83)
            orderTask();
        else if (roll < 89)
            callTask();
        else if (roll < 96)
            saveTask();
        else
            loadTask();
    }

    // Tries up to 20 samples for a serial from 1 to 99999; if none fits, no keys are planned.
    // Serial 42 is typed as "00042". The press of the last digit is timed as the code search, and
    // Enter queues what the pad found.
    void codeTask()
    {
        const SongSample *song = nullptr;
        for (int tries = 0; tries < 20 && !song; ++tries) {
            const SongSample &s = pick(m_sample.songs);
            if (s.serial > 0 && s.serial <= HighestCode)
                song = &s;
        }
        if (!song)
            return;
        const QString code = u"%1"_s.arg(song->serial, 5, 10, QLatin1Char('0'));
        m_keys.push_back([this] { m_codePad->clear(); });
        for (qsizetype i = 0; i < code.size(); ++i) {
            const int digit = code.at(i).digitValue();
            if (i + 1 < code.size())
                m_keys.push_back([this, digit] { m_codePad->pressDigit(digit); });
            else
                m_keys.push_back([this, digit] {
                    timed(SearchKind::Code, [&] {
                        m_codePad->pressDigit(digit);
                        return 0;
                    });
                });
        }
        m_keys.push_back([this] {
            if (const std::optional<SongRow> found = m_codePad->enter())
                queueSong(*found);
        });
    }

    // Types 1 to 4 of the sample's leading initials: for py "ABCDE" and a draw of 2, the key is
    // "ABC". Each letter takes two remote digits. The filter and rows live in shared pointers
    // because later keys read what earlier keys stored, after this method has returned.
    void initialsTask()
    {
        QString key;
        for (int tries = 0; tries < 20 && key.isEmpty(); ++tries)
            key = leadingLetters(pick(m_sample.songs).py);
        if (key.isEmpty())
            return;
        key = key.left(1 + m_random.bounded(int(qMin<qsizetype>(4, key.size()))));
        m_keys.push_back([this] { m_namePad.clear(); });
        for (const QChar letter : std::as_const(key)) {
            const QString pair = remotePair(letter);
            m_keys.push_back([this, pair] { m_namePad.typeRemote(pair.at(0)); });
            m_keys.push_back([this, pair] { m_namePad.typeRemote(pair.at(1)); });
        }
        auto filter = std::make_shared<SongFilter>();
        m_keys.push_back([this, filter] { *filter = m_namePad.search(m_settings.languageId); });
        // The song list opens on Enter with the first page.
        auto rows = std::make_shared<QList<SongRow>>();
        m_keys.push_back([this, filter, rows] {
            if (filter->isValid())
                *rows = timed(SearchKind::Initials, [&] { return m_search->rows(*filter); });
        });
        // Empty keys stand for down presses: they cost a key delay and do nothing else.
        const int downs = m_random.bounded(4);
        for (int i = 0; i < downs; ++i)
            m_keys.push_back([] {});
        m_keys.push_back([this, rows] {
            if (!rows->isEmpty())
                queueSong(rows->at(m_random.bounded(int(rows->size()))));
        });
    }

    // A Chinese room wants a title that does not start with an ASCII character, and other rooms
    // want one that does; up to 40 samples are tried. The prefix is 1 to 3 characters in Chinese
    // rooms and 2 to 5 elsewhere, and it is typed one character per key.
    void nameTask()
    {
        // A guest types the beginning of a title as the room's keyboard allows it.
        QString name;
        for (int tries = 0; tries < 40 && name.isEmpty(); ++tries) {
            const QString candidate = pick(m_sample.songs).name;
            const bool latin = !candidate.isEmpty() && candidate.at(0).unicode() < 0x80;
            if (latin != m_chinese)
                name = candidate;
        }
        if (name.isEmpty())
            return;
        const int length = m_chinese ? 1 + m_random.bounded(3) : 2 + m_random.bounded(4);
        const QString prefix = name.left(length);
        m_keys.push_back([this] { m_namePad.clear(); });
        for (qsizetype i = 1; i <= prefix.size(); ++i) {
            const QString typed = prefix.left(i);
            m_keys.push_back([this, typed] { m_namePad.setText(typed); });
        }
        auto filter = std::make_shared<SongFilter>();
        m_keys.push_back([this, filter] { *filter = m_namePad.search(m_settings.languageId); });
        auto rows = std::make_shared<QList<SongRow>>();
        m_keys.push_back([this, filter, rows] {
            if (!filter->isValid())
                return;
            // The kind follows the filter the pad produced, so the timing is filed under the
            // search that actually ran.
            const SearchKind kind = filter->kind() == SongFilter::Initials ? SearchKind::Initials : SearchKind::Name;
            *rows = timed(kind, [&] { return m_search->rows(*filter); });
        });
        m_keys.push_back([this, filter, rows] {
            // A second page is read only when the first one was full, and then in about 30% of
            // tasks; its rows are appended to the first page's rows.
            if (rows->size() < SongSearch::PageSize || m_random.bounded(100) >= 30)
                return;
            *rows += timed(SearchKind::NextPage,
                           [&] { return m_search->rows(*filter, int(rows->size()), SongSearch::PageSize); });
        });
        m_keys.push_back([this, rows] {
            if (!rows->isEmpty())
                queueSong(rows->at(m_random.bounded(int(rows->size()))));
        });
    }

    // Chinese rooms type the artist's leading initials and other rooms type the name, 1 to 3
    // characters of it. Opening the artist page and each typed prefix are timed as artist
    // searches.
    void artistTask()
    {
        const ArtistSample &artist = pick(m_sample.artists);
        const QString source = m_chinese ? leadingLetters(artist.py) : artist.name;
        if (source.isEmpty())
            return;
        const QString prefix = source.left(1 + m_random.bounded(int(qMin<qsizetype>(3, source.size()))));
        m_keys.push_back([this] {
            timed(SearchKind::Artist, [&] {
                m_artists->showAll();
                return 0;
            });
        });
        for (qsizetype i = 1; i <= prefix.size(); ++i) {
            const QString typed = prefix.left(i);
            m_keys.push_back([this, typed] {
                timed(SearchKind::Artist, [&] { return m_artists->search(typed, m_settings.languageId); });
            });
        }
        // A page down in about 30% of tasks.
        if (m_random.bounded(100) < 30)
            m_keys.push_back([this] { timed(SearchKind::Artist, [&] { return m_artists->pageDown(); }); });
        m_keys.push_back([this] {
            const auto shown = m_artists->pageSlots();
            int filled = 0;
            // Counts filled slots from the first one up to the first empty slot; the slot numbers
            // passed on start at 1.
            while (filled < int(shown.size()) && !shown[std::size_t(filled)].isEmpty())
                ++filled;
            if (filled == 0)
                return;
            const SongFilter filter = m_artists->songsOfSlot(1 + m_random.bounded(filled));
            const QList<SongRow> rows = timed(SearchKind::ArtistSongs, [&] { return m_search->rows(filter); });
            if (!rows.isEmpty())
                queueSong(rows.at(m_random.bounded(int(rows.size()))));
        });
    }

    void orderTask()
    {
        // The menu is shared by the keys of this task and is filled by its first key.
        auto menu = std::make_shared<QList<MenuItem>>();
        m_keys.push_back([this, menu] {
            *menu = m_order->loadMenu();
            m_order->clear();
        });
        const int lines = 1 + m_random.bounded(3);
        for (int i = 0; i < lines; ++i) {
            m_keys.push_back([this, menu] {
                if (menu->isEmpty())
                    return;
                MenuItem item = pick(*menu);
                item.name += u" #"_s + nextTag(u"o"_s);
                const int row = m_order->addLine(item);
                // Each line is then raised or lowered once, at random.
                if (m_random.bounded(2))
                    m_order->increase(row);
                else
                    m_order->decrease(row);
            });
        }
        m_keys.push_back([this] {
            QStringList tags;
            for (int i = 0; i < m_order->lineCount(); ++i)
                tags << m_order->line(i).name.section(u" #"_s, -1);
            try {
                if (m_order->send())
                    m_report.orderTags += tags;
            } catch (...) {
                m_report.unsureTags += tags;
                m_order->clear();
                throw;
            }
        });
    }

    void callTask()
    {
        static const QStringList Calls{u"Please bring more ice"_s, u"The microphone crackles"_s,
                                       u"Could we have the bill, please"_s, u"Two more glasses, please"_s};
        const QString text = pick(Calls);
        // Presses of 1 to 3 empty keys stand for choosing the call before it is sent.
        const int keys = 1 + m_random.bounded(3);
        for (int i = 0; i < keys; ++i)
            m_keys.push_back([] {});
        m_keys.push_back([this, text] {
            const QString tag = nextTag(u"c"_s);
            try {
                if (m_call->send(text + u" #"_s + tag))
                    m_report.callTags.append(tag);
            } catch (...) {
                m_report.unsureTags.append(tag);
                throw;
            }
        });
    }

    // A customer code as a guest types it: a phone-like number unique to the run.
    QString newCustomerCode()
    {
        // Run tag, room index in 3 digits, per-room counter in 3 digits: index 7, third code gives
        // "<runTag>007003".
        return u"%1%2%3"_s.arg(m_settings.runTag)
            .arg(m_settings.index, 3, 10, QLatin1Char('0'))
            .arg(++m_codes, 3, 10, QLatin1Char('0'));
    }

    void typeCode(const QString &code)
    {
        // Empty keys only pace the script: one for the button and one per character of the code.
        m_keys.push_back([] {}); // SaveList or LoadList
        for (qsizetype i = 0; i < code.size(); ++i)
            m_keys.push_back([] {});
    }

    void saveTask()
    {
        // With an empty queue there is nothing to save, so the guest queues a song by code
        // instead.
        if (m_queue->count() == 0)
            return codeTask();
        const QStringList used = m_report.savedLists.keys();
        // About one save in five reuses a code already used, which overwrites that list.
        const QString code = (!used.isEmpty() && m_random.bounded(100) < 20) ? pick(used) : newCustomerCode();
        typeCode(code);
        m_keys.push_back([this, code] {
            QList<QueueEntry> entries = m_queue->entries();
            // The expected text is taken from the first ViewRows entries before saving.
            const QString text = SavedQueues::serialise(entries.mid(0, PlayQueue::ViewRows));
            try {
                const SavedQueues::Result result = m_saved->save(code);
                if (result != SavedQueues::Result::Saved)
                    throw VenueError(u"saving the queue gave \"%1\""_s.arg(SavedQueues::resultText(result)));
                m_report.savedLists.insert(code, text);
            } catch (...) {
                // After a failure the stored list is unknown, so the code is marked unsure and is
                // no longer expected by later loads.
                m_report.unsureTags.append(code);
                m_report.savedLists.remove(code);
                throw;
            }
        });
    }

    void loadTask()
    {
        const QStringList used = m_report.savedLists.keys();
        // With nothing saved yet, the guest saves first.
        if (used.isEmpty())
            return saveTask();
        const QString code = pick(used);
        typeCode(code);
        m_keys.push_back([this, code] {
            const SavedQueues::Result result = m_saved->load(code);
            if (result != SavedQueues::Result::Loaded)
                throw VenueError(
                    u"loading the queue saved under %1 gave \"%2\""_s.arg(code, SavedQueues::resultText(result)));
            ++m_report.listsLoaded;
            QList<QueueEntry> expected = SavedQueues::parse(m_report.savedLists.value(code));
            // Loaded entries are expected with the default channel and volume, so the saved copy
            // is given those values before the comparison.
            for (QueueEntry &entry : expected) {
                entry.channel = DefaultQueueChannel;
                entry.volume = DefaultQueueVolume;
            }
            if (m_queue->entries() != expected)
                throw VenueError(u"the queue loaded under %1 is not the one saved"_s.arg(code));
        });
    }

    // The largest qint64 means no OK is pending, so it never wins the scheduler's minimum.
    static constexpr qint64 NoAck = std::numeric_limits<qint64>::max();

    const RoomSettings &m_settings;
    const LibrarySample &m_sample;
    RoomReport &m_report;
    QRandomGenerator m_random;
    bool m_chinese;
    // The current task's remaining keys, pressed front first.
    std::deque<std::function<void()>> m_keys;
    // When the pending OK is due.
    qint64 m_nextAck = NoAck;
    int m_tags = 0;
    int m_codes = 0;

    std::unique_ptr<Database> m_library;
    std::unique_ptr<Database> m_queueDb;
    std::unique_ptr<PlayQueue> m_queue;
    std::unique_ptr<SongSearch> m_search;
    std::unique_ptr<CodePad> m_codePad;
    NamePad m_namePad;
    std::unique_ptr<ArtistBrowser> m_artists;
    std::unique_ptr<SavedQueues> m_saved;
    std::unique_ptr<DrinksOrder> m_order;
    std::unique_ptr<ServiceCall> m_call;
    std::unique_ptr<DeskPoll> m_poll;
    std::unique_ptr<DrinksOrder> m_standingOrder;
    QList<MenuItem> m_standingMenu;
    MessageBoard m_board;
};

} // namespace

// The sample is held by reference and must outlive this object.
LoadRoom::LoadRoom(RoomSettings settings, const LibrarySample &sample, std::function<bool()> deskDone)
    : m_settings(std::move(settings))
    , m_sample(sample)
    , m_deskDone(std::move(deskDone))
{}

// Any VenueError or standard exception that escapes opening or running the session ends the room
// and is recorded; the report keeps what was gathered up to then.
RoomReport LoadRoom::run()
{
    RoomReport report;
    report.room = m_settings.name;
    try {
        RoomSession session(m_settings, m_sample, report);
        session.open();
        session.run(m_deskDone);
    } catch (const VenueError &e) {
        report.addError(u"the room could not start: "_s + e.userText());
    } catch (const std::exception &e) {
        report.addError(u"the room could not start: "_s + QString::fromLocal8Bit(e.what()));
    }
    return report;
}
