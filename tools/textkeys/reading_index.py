"""The reading index: one syllable number per GBK two-byte code.

A character's reading is, in order of preference:
  1. the hand-kept everyday reading of everyday_readings.txt, for the few
     characters whose reading heard most often, standing alone, is not
     kMandarin's first value (长 chang, 弹 tan, 似 si),
  2. Unihan's kMandarin, its first value: the customary reading, the
     mainland one where mainland and Taiwan differ (嚣 xiao, 鳜 gui, 箐 qing,
     樘 tang),
  3. its single-character entry in pinyin-pro's modern dictionary,
  4. ICU's Han-Latin reading,
whichever first lies in the syllable list. Words read otherwise than their
characters (长大 zhang da against 长 chang) are the phrase dictionary's
business. Only characters of the Han script get a reading; the three fixed
codes keep 0.
"""

import re

from external import READING_RULES, transliterate
from pinyin import plain
from syllables import NUMBER, SYLLABLES

LEADS = range(0x81, 0xFF)      # 126 rows
TRAILS = range(0x40, 0xFF)     # 191 entries a row

# 髟 has no reading; 给 and 佛 give fixed initials without an index entry.
FIXED_ZERO = {0xF7D4, 0xB8F8, 0xB7F0}


# Where a changed reading came from, as reading_changes.txt names it.
EVERYDAY, KMANDARIN = 'everyday', 'kMandarin'


def read_everyday(path):
    """The hand-kept everyday readings: {character: reading with tone
    marks}. Lines are "character reading # why"; "#" starts a comment."""
    readings = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            text = line.split('#', 1)[0].strip()
            if not text:
                continue
            fields = text.split()
            if (len(fields) != 2 or len(fields[0]) != 1
                    or not re.fullmatch(r'[^\W\d_]+', fields[1])
                    or '#' not in line):
                raise ValueError(f'{path}:{number}: expected "character '
                                 f'reading  # why": {line.rstrip()}')
            if fields[0] in readings:
                raise ValueError(f'{path}:{number}: {fields[0]} is listed twice')
            readings[fields[0]] = fields[1]
    return readings


def _decode(code):
    lead, trail = code >> 8, code & 0xFF
    if trail == 0x7F:
        return ''
    try:
        # GB18030 rather than GBK: it also decodes FE50..FEA0.
        text = bytes([lead, trail]).decode('gb18030')
    except UnicodeDecodeError:
        return ''
    return text if len(text) == 1 and text not in '\r\n' else ''


class ReadingIndex:
    def __init__(self, modern, unihan, everyday):
        self.codes = [(lead << 8) | trail for lead in LEADS for trail in TRAILS]
        chars = [_decode(code) for code in self.codes]
        icu = transliterate([c or ' ' for c in chars], READING_RULES)
        self.position = {code: i for i, code in enumerate(self.codes)}
        self.entries = []
        self.char_of = {}           # code -> character, Han characters only
        self.code_of = {}           # character -> its first code
        self.unlisted = {}          # character -> reading outside the list
        self.previous = []          # the entries by the former order
        self.source = []            # EVERYDAY, KMANDARIN or None per entry
        for code, char, icu_reading in zip(self.codes, chars, icu):
            number = previous = 0
            source = None
            if char and icu_reading != char:
                self.char_of[code] = char
                self.code_of.setdefault(char, code)
                # (reading, source) in order of preference; the former
                # table took pinyin-pro first, then ICU.
                candidates = []
                if char in everyday:
                    candidates.append((plain(everyday[char]), EVERYDAY))
                if unihan.mainland_reading(char):
                    candidates.append((plain(unihan.mainland_reading(char)), KMANDARIN))
                if char in modern:
                    candidates.append((plain(modern[char][0]), None))
                candidates.append((plain(icu_reading), None))
                number, source = self._first_listed(candidates)
                first = candidates[0][0]
                if not number and first.isascii() and first.isalpha():
                    self.unlisted[char] = first
                previous, _ = self._first_listed(
                    [c for c in candidates if c[1] is None])
                if code in FIXED_ZERO:
                    number = previous = 0
                    source = None
                    self.unlisted.pop(char, None)
            self.entries.append(number)
            self.previous.append(previous)
            self.source.append(source)
        self._check_everyday(everyday, unihan)

    def _check_everyday(self, everyday, unihan):
        """Each everyday reading must be one the index takes and one that
        kMandarin does not already give; else the list is wrong."""
        for char, reading in everyday.items():
            code = self.code_of.get(char)
            if code is None:
                raise ValueError(f'everyday reading of {char}: not a Han '
                                 f'character of GBK')
            if plain(reading) not in NUMBER:
                raise ValueError(f'everyday reading of {char}: {reading} is '
                                 f'not in the syllable list')
            mainland = unihan.mainland_reading(char)
            if mainland and plain(mainland) == plain(reading):
                raise ValueError(f'everyday reading of {char}: kMandarin '
                                 f'already gives {reading}')

    @staticmethod
    def _first_listed(candidates):
        """(syllable number, source) of the first candidate in the list."""
        for reading, source in candidates:
            if reading in NUMBER:
                return NUMBER[reading], source
        return 0, None

    def changes(self):
        """(GBK code, former syllable number, new one, source) per entry
        that differs from the former table."""
        return [(code, old, new, source)
                for code, old, new, source in zip(self.codes, self.previous,
                                                  self.entries, self.source)
                if old != new]

    def initial_of(self, char):
        """The letter GetPYString gives for one character without the
        dictionary: 'G'/'F' for the fixed codes, '?' for no reading."""
        code = self.code_of.get(char)
        if code == 0xB8F8:
            return 'G'
        if code == 0xB7F0:
            return 'F'
        number = self.entries[self.position[code]] if code else 0
        return SYLLABLES[number - 1][0] if number else '?'

    def stats(self):
        def read(codes):
            return sum(1 for c in codes if self.entries[self.position[c]])
        han = list(self.char_of)
        gb2312 = [c for c in han if 0xB0 <= c >> 8 <= 0xF7 and (c & 0xFF) >= 0xA1]
        return {'han': len(han), 'han read': read(han),
                'gb2312 hanzi': len(gb2312), 'gb2312 hanzi read': read(gb2312)}
