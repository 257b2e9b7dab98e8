"""Reading the dictionaries of the npm package @pinyin-pro/data.

modern.json maps words (and single characters) of contemporary usage to
[pinyin with tone marks, frequency]; complete.json does the same for a much
larger word list. Both are unpacked from the package tarball; see
data/textkeys/SOURCES.md.
"""

import json
import os


def load(package_dir, name):
    with open(os.path.join(package_dir, 'json', name + '.json'),
              encoding='utf-8') as f:
        table = json.load(f)
    return {word: (value[0], float(value[1])) for word, value in table.items()}
