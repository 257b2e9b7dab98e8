#include "manager/text/ReadingTables.h"

namespace ReadingTables {
namespace {

// A syllable has at most six letters; the seventh byte ends the text.
const char kSyllables[SyllableCount][7] = {
#include "syllables.inc"
};

const quint16 kIndex[IndexRows * IndexColumns] = {
#include "reading_index.inc"
};

static_assert(sizeof(kIndex) / sizeof(kIndex[0]) == IndexRows * IndexColumns);

// Runs of number forms in row 0xA2: first trail byte and count; each run
// counts from 1.
struct NumberRun {
    uchar first;
    uchar count;
};
constexpr NumberRun kNumberRuns[] = {
    {0xA1, 10}, // small Roman numerals
    {0xB1, 20}, // numbers with full stop
    {0xC5, 20}, // parenthesised numbers
    {0xD9, 10}, // circled numbers
    {0xE5, 10}, // parenthesised ideographic numbers
    {0xF1, 12}, // Roman numerals
};

const char *const kNumbers[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};

// Alpha to omega in the order of the alphabet, as in rows 0xA6A1 and 0xA6C1.
const char *const kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

} // namespace

QByteArrayView syllable(int number)
{
    if (number < 1 || number > SyllableCount)
        return {};
    return QByteArrayView(kSyllables[number - 1]);
}

quint16 indexEntry(uchar lead, uchar trail)
{
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    return kIndex[(lead - 0x81) * IndexColumns + (trail - 0x40)];
}

QByteArrayView numberForm(uchar trail)
{
    for (const NumberRun &run : kNumberRuns) {
        if (trail >= run.first && trail < run.first + run.count)
            return QByteArrayView(kNumbers[trail - run.first]);
    }
    return {};
}

QByteArrayView greekLetter(uchar trail)
{
    if (trail >= 0xA1 && trail <= 0xB8)
        return QByteArrayView(kGreek[trail - 0xA1]);
    if (trail >= 0xC1 && trail <= 0xD8)
        return QByteArrayView(kGreek[trail - 0xC1]);
    return {};
}

} // namespace ReadingTables
