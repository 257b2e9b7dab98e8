"""Reading the Unicode Han Database (Unihan) as Debian's unicode-data ships it.

The package (unicode-data 15.0.0 on Debian 12) installs the Unihan files
bzip2-compressed under /usr/share/unicode. Two of them are used:
  Unihan_Readings.txt   kMandarin, the customary Mandarin reading(s): one
                        value, or two where the mainland (first) and Taiwan
                        (second) prefer different readings,
  Unihan_Variants.txt   kSimplifiedVariant, the simplified form(s) of a
                        traditional character, several where the form depends
                        on the meaning (乾 -> 干 or 乾).
"""

import bz2
import os

DEFAULT_FOLDER = '/usr/share/unicode'


def _open(folder, name):
    plain = os.path.join(folder, name)
    if os.path.exists(plain):
        return open(plain, encoding='utf-8')
    return bz2.open(plain + '.bz2', 'rt', encoding='utf-8')


def load_field(folder, file_name, field):
    """{character: [values]} of one field."""
    table = {}
    with _open(folder, file_name) as f:
        for line in f:
            if line.startswith('#') or '\t' not in line:
                continue
            code, name, value = line.rstrip('\n').split('\t', 2)
            if name == field:
                table[chr(int(code[2:], 16))] = value.split()
    return table


class Unihan:
    def __init__(self, folder=DEFAULT_FOLDER):
        self.mandarin = load_field(folder, 'Unihan_Readings.txt', 'kMandarin')
        self.simplified = {
            char: [chr(int(v[2:], 16)) for v in values]
            for char, values in load_field(folder, 'Unihan_Variants.txt',
                                           'kSimplifiedVariant').items()}

    def mainland_reading(self, char):
        """kMandarin's first value (with tone marks), or None."""
        values = self.mandarin.get(char)
        return values[0] if values else None
