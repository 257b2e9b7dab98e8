"""The outside converters the generator relies on, run once over whole lists.

ICU (through its command-line tool uconv) gives the Mandarin readings and
the traditional-to-simplified mapping; glibc's iconv gives its direct Big5 to
GB2312 conversion. Each list is passed one item per line so that one process
handles all items and the answers stay aligned with the questions.
"""

import subprocess

# Han-Latin readings in plain ASCII: the tone marks are removed and u with
# diaeresis is written v. The global filter leaves every character outside
# the Han script untouched, so "unchanged" means "no reading".
READING_RULES = (r'::[:Script=Han:]; ::Han-Latin; ::NFD; u\u0308 > v; '
                 r'::[:Mn:] Remove; ::Lower; ::NFC;')

SIMPLIFY_RULES = '::[:Script=Han:] Traditional-Simplified;'


def _run(args, data):
    return subprocess.run(args, input=data, capture_output=True,
                          check=True).stdout


def _lines(data, count):
    lines = data.split(b'\n')
    if len(lines) != count + 1 or lines[-1] != b'':
        raise RuntimeError('converter output is not aligned with its input')
    return lines[:-1]


def transliterate(texts, rules):
    """Applies ICU transform rules to each text (texts must not hold line
    breaks)."""
    data = ''.join(t + '\n' for t in texts).encode('utf-8')
    out = _run(['uconv', '-f', 'utf-8', '-t', 'utf-8', '-x', rules], data)
    return [line.decode('utf-8') for line in _lines(out, len(texts))]


def icu_decode(codes, charset):
    """Decodes each byte string with ICU's converter for charset, the one Qt
    uses; an undecodable code gives ''."""
    data = b''.join(c + b'\n' for c in codes)
    out = _run(['uconv', '-f', charset, '-t', 'utf-8', '--callback', 'skip'],
               data)
    return [line.decode('utf-8') for line in _lines(out, len(codes))]


def glibc_convert(codes, source, target):
    """Converts each byte string with glibc's iconv; what it cannot convert
    gives b''."""
    data = b''.join(c + b'\n' for c in codes)
    out = _run(['iconv', '-c', '-f', source, '-t', target], data)
    return _lines(out, len(codes))
