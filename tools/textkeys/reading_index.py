"""The reading index: one syllable number per GBK two-byte code.

A character's reading is, in order of preference:
  1. Unihan's kMandarin, its first value: the customary reading, the
     mainland one where mainland and Taiwan differ (嚣 xiao, 鳜 gui, 箐 qing,
     樘 tang),
  2. its single-character entry in pinyin-pro's modern dictionary,
  3. ICU's Han-Latin reading,
whichever first lies in the syllable list. Words read otherwise than their
characters (长城 chang cheng against 长 zhang) are the phrase dictionary's
business. Only characters of the Han script get a reading; the three fixed
codes keep 0.
"""

from external import READING_RULES, transliterate
from pinyin import plain
from syllables import NUMBER, SYLLABLES

LEADS = range(0x81, 0xFF)      # 126 rows
TRAILS = range(0x40, 0xFF)     # 191 entries a row

# 髟 has no reading; 给 and 佛 give fixed initials without an index entry.
FIXED_ZERO = {0xF7D4, 0xB8F8, 0xB7F0}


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
    def __init__(self, modern, unihan):
        self.codes = [(lead << 8) | trail for lead in LEADS for trail in TRAILS]
        chars = [_decode(code) for code in self.codes]
        icu = transliterate([c or ' ' for c in chars], READING_RULES)
        self.position = {code: i for i, code in enumerate(self.codes)}
        self.entries = []
        self.char_of = {}           # code -> character, Han characters only
        self.code_of = {}           # character -> its first code
        self.unlisted = {}          # character -> reading outside the list
        self.previous = []          # the entries by the former order
        for code, char, icu_reading in zip(self.codes, chars, icu):
            number = 0
            if char and icu_reading != char:
                self.char_of[code] = char
                self.code_of.setdefault(char, code)
                candidates = []
                if unihan.mainland_reading(char):
                    candidates.append(plain(unihan.mainland_reading(char)))
                if char in modern:
                    candidates.append(plain(modern[char][0]))
                candidates.append(plain(icu_reading))
                number = self._first_listed(candidates)
                if not number and candidates[0].isascii() and candidates[0].isalpha():
                    self.unlisted[char] = candidates[0]
                former = candidates[1:] if unihan.mainland_reading(char) else candidates
                previous = self._first_listed(former)
                if code in FIXED_ZERO:
                    number = previous = 0
                    self.unlisted.pop(char, None)
            else:
                previous = 0
            self.entries.append(number)
            self.previous.append(previous)

    @staticmethod
    def _first_listed(candidates):
        listed = [c for c in candidates if c in NUMBER]
        return NUMBER[listed[0]] if listed else 0

    def changes(self):
        """(GBK code, former syllable number, new one) per changed entry."""
        return [(code, old, new)
                for code, old, new in zip(self.codes, self.previous, self.entries)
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
