"""The Big5 to GB2312 table: one GB2312 code per Big5 code, 0x2020 if none.

Sources, in order:
  1. glibc's direct BIG5 -> EUC-CN converter, which already gives
     simplified forms (國 -> 国); it writes 0xA1F5 (white square) for what
     it cannot map, which only counts as an answer for Big5's own square,
  2. ICU's Big5 decoder (the converter Qt uses) followed by ICU's
     Traditional-Simplified transform, encoded in GB2312,
  3. the decoded character itself, if GB2312 has it unchanged.
"""

from external import (SIMPLIFY_RULES, glibc_convert, icu_decode,
                      transliterate)

UNMAPPED = 0x2020
GLIBC_UNMAPPED = b'\xa1\xf5'
WHITE_SQUARE = '\u25a1'

TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))   # 157 a row
CODES = [bytes([lead, trail]) for lead in range(0xA1, 0xFF) for trail in TRAILS]
assert len(CODES) == 14758


def _gb2312(text):
    try:
        data = text.encode('gb2312')
    except UnicodeEncodeError:
        return None
    return data if len(data) == 2 else None


def _is_gb2312_code(data):
    return len(data) == 2 and data[0] >= 0xA1 and data[1] >= 0xA1


def build():
    """Returns (entries, statistics); entry i belongs to CODES[i]."""
    glibc = glibc_convert(CODES, 'BIG5', 'EUC-CN')
    chars = icu_decode(CODES, 'Big5')
    simple = transliterate([c if len(c) == 1 else ' ' for c in chars],
                           SIMPLIFY_RULES)
    entries = []
    stats = {'glibc': 0, 'icu simplified': 0, 'unchanged': 0, 'unmapped': 0}
    for direct, char, simplified in zip(glibc, chars, simple):
        gb = None
        if _is_gb2312_code(direct) and (direct != GLIBC_UNMAPPED
                                        or char == WHITE_SQUARE):
            gb, source = direct, 'glibc'
        elif len(char) == 1 and _gb2312(simplified):
            gb, source = _gb2312(simplified), 'icu simplified'
        elif len(char) == 1 and _gb2312(char):
            gb, source = _gb2312(char), 'unchanged'
        if gb is None:
            entries.append(UNMAPPED)
            stats['unmapped'] += 1
        else:
            entries.append(int.from_bytes(gb, 'big'))
            stats[source] += 1
    return entries, stats
