"""Turning pinyin with tone marks into the plain spelling of the syllable list."""

import unicodedata

# The syllable list spells lue and nue without the diaeresis, as standard
# pinyin tables do; plain conversion gives lve and nve.
_LIST_SPELLING = {'lve': 'lue', 'nve': 'nue'}


def plain(syllable):
    """'lǜ' -> 'lv', 'lüè' -> 'lue', 'Zhōng' -> 'zhong', 'ê' -> 'e'."""
    text = unicodedata.normalize('NFD', syllable).replace('u\u0308', 'v')
    text = ''.join(c for c in text if unicodedata.category(c) != 'Mn')
    text = unicodedata.normalize('NFC', text).lower()
    return _LIST_SPELLING.get(text, text)


def plain_words(reading):
    """Splits a reading at blanks into plain syllables."""
    return [plain(s) for s in reading.split()]
