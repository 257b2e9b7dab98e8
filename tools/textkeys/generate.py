#!/usr/bin/env python3
"""Regenerates the text-key data of the manager.

Usage:
  generate.py PINYIN_PRO_DATA_DIR [REPO_ROOT]

PINYIN_PRO_DATA_DIR is the unpacked npm package @pinyin-pro/data (the folder
holding json/). Needs python3 >= 3.9, ICU's uconv (Debian: icu-devtools),
glibc's iconv and the Unihan files of Debian's unicode-data (read from
/usr/share/unicode, or from the folder in UNIHAN_DIR). Reads the hand-kept
everyday_readings.txt and title_words.txt beside this script. Writes:
  data/textkeys/syllables.inc        syllable list (405 entries)
  data/textkeys/reading_index.inc    GBK code -> syllable number
  data/textkeys/big5_to_gb2312.inc   Big5 code -> GB2312 code
  data/textkeys/reading_changes.txt  readings that differ from the former table
  data/textkeys/big5_changes.txt     Big5 entries the simplified-form rule changed
  data/polyphone.db                  phrase dictionary (GBK text)
The output depends only on the inputs, so a rerun with the versions named in
SOURCES.md reproduces the committed files byte for byte.
"""

import os
import sys

import big5_table
import emit
import phrases
import pinyin_data
from reading_index import ReadingIndex, read_everyday
from syllables import SYLLABLES
from unihan import DEFAULT_FOLDER, Unihan


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    package = argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[2] if len(argv) == 3 else os.path.join(here, '..', '..')
    out = os.path.join(root, 'data', 'textkeys')
    os.makedirs(out, exist_ok=True)

    modern = pinyin_data.load(package, 'modern')
    complete = pinyin_data.load(package, 'complete')
    unihan = Unihan(os.environ.get('UNIHAN_DIR', DEFAULT_FOLDER))

    try:
        everyday = read_everyday(os.path.join(here, 'everyday_readings.txt'))
        index = ReadingIndex(modern, unihan, everyday)
    except ValueError as error:
        sys.exit(f'everyday_readings.txt: {error}')
    emit.syllables(os.path.join(out, 'syllables.inc'), SYLLABLES)
    emit.table(os.path.join(out, 'reading_index.inc'), index.entries,
               191, 0x81, 0, 'lead byte')
    emit.reading_changes(os.path.join(out, 'reading_changes.txt'),
                         index.changes(), SYLLABLES)
    print('reading index:', index.stats(), 'changed:', len(index.changes()))

    big5 = big5_table.Big5Table(unihan)
    emit.table(os.path.join(out, 'big5_to_gb2312.inc'), big5.entries,
               157, 0xA1, 4, 'Big5 lead byte')
    emit.big5_changes(os.path.join(out, 'big5_changes.txt'), big5.changes())
    print('big5 table:', big5.stats, 'changed:', len(big5.changes()))

    title_words = phrases.read_title_words(os.path.join(here, 'title_words.txt'))
    lines, stats = phrases.build(complete, index, title_words, big5.simplified)
    emit.dictionary(os.path.join(root, 'data', 'polyphone.db'), lines)
    print('polyphone.db:', stats)


if __name__ == '__main__':
    main(sys.argv)
