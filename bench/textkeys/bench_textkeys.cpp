// Initials keys per second over generated song titles, as a rebuild computes
// them: GBK with the shipped phrase dictionary and without it, the Big5 path,
// and GetPYString alone on titles already in GBK.
//   bench_textkeys [TITLES] [polyphone.db]
#include "manager/text/IMCode.h"
#include "manager/text/PhraseDictionary.h"
#include "manager/text/TextKeys.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Words of the kind song titles are made of, in simplified characters that
// Big5 also has no trouble with after conversion where it can.
const char *const Words[] = {
    "我",   "你",       "他",   "的",   "爱",   "心",   "情",   "梦",     "想",   "雨",     "花",   "月亮",
    "天空", "朋友",     "回家", "永远", "长大", "成长", "重来", "重逢",   "音乐", "快乐",   "银行", "时光",
    "后来", "海阔天空", "青春", "故乡", "北京", "长江", "长城", "离别",   "思念", "一个人", "不要", "说",
    "再见", "明天",     "会",   "更好", "夜",   "风",   "星星", "流星雨", "恋人", "勇敢",   "地方", "红",
    "蓝",   "绿",       "了",   "没有", "谁",   "还",   "给",   "佛",     "调",   "弹",     "行",   "乐",
};
// Latin tokens mixed into titles, including a digit-only one, a bracketed one, a full-width letter
// and a circled digit.
const char *const Latin[] = {"Love", "Baby", "2000",  "Forever", "I",     "You", "Rock",
                             "DJ",   "F4",   "Hello", "(Live)",  "Remix", "Ｖ",  "①"};

// Each title joins one to five parts; a part is a Latin token with odds of 1 in 6 and otherwise a
// Chinese word. A space goes only before a Latin token that is not first, so Chinese words, and a
// word after a Latin token, run together, as in Love月亮.
QStringList makeTitles(int count)
{
    QRandomGenerator random(20240101); // fixed seed: the same titles every run
    const int words = int(std::size(Words));
    const int latin = int(std::size(Latin));
    QStringList titles;
    titles.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString title;
        const int parts = 1 + random.bounded(5);
        for (int p = 0; p < parts; ++p) {
            if (random.bounded(6) == 0) {
                if (!title.isEmpty())
                    title += u' ';
                title += QString::fromUtf8(Latin[random.bounded(latin)]);
            } else {
                title += QString::fromUtf8(Words[random.bounded(words)]);
            }
        }
        titles.append(title);
    }
    return titles;
}

template <typename Run> void report(const char *what, qsizetype count, Run run)
{
    QElapsedTimer timer;
    timer.start();
    // The summed key lengths are the loop's result and are printed, so the output shows the work
    // that was done.
    qsizetype letters = run();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // keys/s is count over wall seconds: 100,000 titles in 0.5 s print 200,000.
    std::printf("%-40s %10.0f keys/s  (%lld keys, %.3f s, %lld letters)\n", what, double(count) / seconds,
                (long long)count, seconds, (long long)letters);
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to 100,000 titles and to the dictionary in the source data folder.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString dictionaryFile =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(SOURCE_DATA_DIR "/polyphone.db");
    const QStringList titles = makeTitles(count);

    QElapsedTimer load;
    load.start();
    // Timed on its own, so the dictionary's load cost is printed apart from the runs; a missing or
    // unreadable file ends the program with 1.
    if (!LoadPolyphone(dictionaryFile)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(dictionaryFile));
        return 1;
    }
    std::printf("dictionary: %lld words loaded in %.1f ms\n", (long long)polyphoneDictionary().size(),
                double(load.nsecsElapsed()) / 1e6);

    // Returns a runner for one language value that holds titles by reference and keys every title
    // with initialsKey, so both rows time the same titles.
    const auto keys = [&](quint16 language) {
        return [&titles, language] {
            qsizetype letters = 0;
            for (const QString &title : titles)
                letters += initialsKey(title, language).size();
            return letters;
        };
    };
    report("initialsKey, GBK, shipped dictionary", count, keys(0x0804));
    report("initialsKey, Big5, shipped dictionary", count, keys(TraditionalChineseTaiwan));

    // Titles are encoded to GBK once here, outside the timed runs, so the last two rows time
    // GetPYString alone.
    QStringEncoder encoder("GBK");
    QList<QByteArray> encoded;
    encoded.reserve(count);
    for (const QString &title : titles)
        encoded.append(encoder.encode(title));
    const auto pyString = [&encoded](const PhraseDictionary &dictionary) {
        return [&encoded, &dictionary] {
            qsizetype letters = 0;
            for (const QByteArray &bytes : encoded)
                letters += GetPYString(bytes, PyMarkUnread, QByteArray(), dictionary).size();
            return letters;
        };
    };
    report("GetPYString alone, shipped dictionary", count, pyString(polyphoneDictionary()));
    // A default-constructed dictionary for the no-dictionary row, run over the same GBK bytes.
    const PhraseDictionary noWords;
    report("GetPYString alone, no dictionary", count, pyString(noWords));
    return 0;
}
