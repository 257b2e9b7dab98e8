"""The Big5 to GB2312 table: one GB2312 code per Big5 code, 0x2020 if none.

Each Big5 code is decoded with ICU's Big5 converter (the one Qt uses). The
character is given in its simplified form where GB2312 has one:
  1. Unihan's simplified variant; where Unihan lists several by meaning
     (乾 -> 干 or 乾, 著 -> 着 or 著) the one ICU's Traditional-Simplified
     transform chooses, which is the common one, else Unihan's first,
  2. otherwise the character itself, if GB2312 has it,
  3. otherwise ICU's Traditional-Simplified result, if GB2312 has it
     (徬 -> 彷, 搨 -> 拓),
  4. otherwise glibc's direct BIG5 -> EUC-CN conversion (it also maps
     variant forms, 綵 -> 彩); it writes 0xA1F5, white square, for what it
     cannot map, which only counts for Big5's own white square.

Before this order, glibc's conversion came first; it keeps characters that
GB2312 holds besides their simplified form (於 instead of 于) and misreads a
few (汆 -> 氽, 搨 -> 打, 徬 -> 旁). changes() lists what the order changed.
"""

from external import (SIMPLIFY_RULES, glibc_convert, icu_decode,
                      transliterate)

UNMAPPED = 0x2020
GLIBC_UNMAPPED = b'\xa1\xf5'
WHITE_SQUARE = '\u25a1'

TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))   # 157 a row
CODES = [bytes([lead, trail]) for lead in range(0xA1, 0xFF) for trail in TRAILS]
assert len(CODES) == 14758


def gb2312(text):
    """The two GB2312 bytes of a one-character text, or None."""
    try:
        data = text.encode('gb2312')
    except UnicodeEncodeError:
        return None
    return data if len(data) == 2 else None


def _is_gb2312_code(data):
    return len(data) == 2 and data[0] >= 0xA1 and data[1] >= 0xA1


def _glibc_answer(direct, char):
    return _is_gb2312_code(direct) and (direct != GLIBC_UNMAPPED
                                        or char == WHITE_SQUARE)


def simplified_form(char, icu_choice, unihan):
    """The simplified form of a traditional character by Unihan, or None
    when Unihan gives none other than the character itself."""
    forms = unihan.simplified.get(char, [])
    if not forms or forms == [char]:
        return None
    return icu_choice if icu_choice in forms else next(
        f for f in forms if f != char)


class Big5Table:
    def __init__(self, unihan):
        glibc = glibc_convert(CODES, 'BIG5', 'EUC-CN')
        chars = icu_decode(CODES, 'Big5')
        icu = transliterate([c if len(c) == 1 else ' ' for c in chars],
                            SIMPLIFY_RULES)
        self.entries = []
        self.previous = []          # the entries by the former order
        self.simplified = {}        # traditional -> chosen simplified form
        self.stats = {'unihan simplified': 0, 'unchanged': 0, 'glibc': 0,
                      'icu simplified': 0, 'unmapped': 0}
        for direct, char, icu_choice in zip(glibc, chars, icu):
            self.entries.append(self._entry(direct, char, icu_choice, unihan))
            self.previous.append(self._previous(direct, char, icu_choice))

    def _entry(self, direct, char, icu_choice, unihan):
        if len(char) != 1:
            self.stats['unmapped'] += 1
            return UNMAPPED
        form = simplified_form(char, icu_choice, unihan)
        if form and gb2312(form):
            self.simplified[char] = form
            gb, source = gb2312(form), 'unihan simplified'
        elif gb2312(char):
            gb, source = gb2312(char), 'unchanged'
        elif gb2312(icu_choice):
            gb, source = gb2312(icu_choice), 'icu simplified'
        elif _glibc_answer(direct, char):
            gb, source = direct, 'glibc'
        else:
            self.stats['unmapped'] += 1
            return UNMAPPED
        self.stats[source] += 1
        return int.from_bytes(gb, 'big')

    @staticmethod
    def _previous(direct, char, icu_choice):
        if _glibc_answer(direct, char):
            return int.from_bytes(direct, 'big')
        for text in (icu_choice, char):
            if len(char) == 1 and gb2312(text):
                return int.from_bytes(gb2312(text), 'big')
        return UNMAPPED

    def changes(self):
        """(Big5 code, former GB2312 code, new GB2312 code) per changed entry."""
        return [(int.from_bytes(code, 'big'), old, new)
                for code, old, new in zip(CODES, self.previous, self.entries)
                if old != new]
