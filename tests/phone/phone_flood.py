#!/usr/bin/python3
"""A flood on the phone port of the real player, which must go on playing.

Stagebox runs under a limit of 1,024 open files (soft and hard, so that only
the phone server's own bounds can save it) on a venue folder of its own, with
its instance folder in the temporary folder taken first by another user (the
user nobody) and no XDG_RUNTIME_DIR: it must start anyway. The room key is
read from the QR code on its home page. Then two lying requests (one
announcing a gigabyte, one announcing 10,000 bytes; each sends 2) and waves
of 1,100 idle connections from one address: meanwhile a phone at another
address, with the key, queues three short songs; every one must be answered,
each song must start, and the player must stay alive. When the flood stops,
the idle connections are closed within seconds. A second start with another
program folder says on stderr which folder and display the running player
has.

Prints the figures: connections the player held at most, its open files at
most, and the times to answer the keyed requests during the flood.

Usage (under tests/media/run_under_xvfb.sh):
  phone_flood.py PROGRAM_FOLDER MEDIA_DIR
"""
import os
import re
import resource
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from phone_in_browser import Failure, empty_queue_with_phone_page, free_port, read_qr, stop_player, wait_for  # noqa: E402

FLOOD_CONNECTIONS = 1100
FILE_LIMIT = 1024
NOBODY = 65534
SONGS = [(1, 'First Song', 'stereo.mpg'), (2, 'Second Song', 'stereo.mp4'), (3, 'Third Song', 'stereo.wav')]


def make_venue(program, media, venue, port):
    for name in ('ORBDataBaseEN.dat', 'Musictempdata.dat'):
        shutil.copy(os.path.join(program, name), venue)
    for _, _, name in SONGS:
        shutil.copy(os.path.join(media, name), venue)
    library = sqlite3.connect(os.path.join(venue, 'ORBDataBaseEN.dat'))
    with library:
        library.execute('delete from vcdgqb')
        library.execute('delete from gxflb')
        library.execute("insert into gxflb (swanid, name, py, sex, zh, serial) values (1, 'Test Artist', 'TA', 0, 0, 1)")
        library.executemany('insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) '
                            "values (?, ?, ?, 'S', 1, 0, 1, 85)",
                            [(code, title, os.path.join(venue, name)) for code, title, name in SONGS])
        library.execute('update systemset set delbs = 1, twodisplay = 0, showvol = 0')
    library.close()
    empty_queue_with_phone_page(venue, port)


def squatted_environment(work):
    """No XDG_RUNTIME_DIR, and the instance folder's name in the temporary
    folder taken by the user nobody."""
    temp = os.path.join(work, 'tmp')
    os.mkdir(temp)
    os.chmod(temp, 0o1777)
    taken = os.path.join(temp, 'venue-%d' % os.getuid())
    os.mkdir(taken, 0o700)
    os.chown(taken, NOBODY, NOBODY)
    home = os.path.join(work, 'home')
    os.mkdir(home, 0o700)
    env = dict(os.environ, TMPDIR=temp, HOME=home)
    env.pop('XDG_RUNTIME_DIR', None)
    return env, home


def held_connections(pid, port):
    """Connections on the phone port the player holds an open file for."""
    inodes = set()
    for table in ('/proc/net/tcp', '/proc/net/tcp6'):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if int(fields[1].rsplit(':', 1)[1], 16) == port and fields[3] != '0A':  # not the listener
                        inodes.add(fields[9])
        except FileNotFoundError:
            pass
    held = 0
    for fd in os.listdir('/proc/%d/fd' % pid):
        try:
            target = os.readlink('/proc/%d/fd/%s' % (pid, fd))
        except OSError:
            continue
        if target.startswith('socket:[') and target[8:-1] in inodes:
            held += 1
    return held


def open_files(pid):
    return len(os.listdir('/proc/%d/fd' % pid))


class Sampler(threading.Thread):
    """The player's connections and open files, ten times a second."""

    def __init__(self, pid, port):
        super().__init__(daemon=True)
        self.pid, self.port = pid, port
        self.most_held = self.most_files = 0
        self.stopped = threading.Event()

    def run(self):
        while not self.stopped.is_set():
            try:
                self.most_held = max(self.most_held, held_connections(self.pid, self.port))
                self.most_files = max(self.most_files, open_files(self.pid))
            except (FileNotFoundError, ProcessLookupError):
                return
            time.sleep(0.1)


class Flood(threading.Thread):
    """Waves of idle connections from 127.0.0.1 until stopped; the last wave
    stays open, silent."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port = port
        self.stopped = threading.Event()
        self.sockets = []
        self.made = 0

    def wave(self):
        for s in self.sockets:
            s.close()
        self.sockets = []
        for _ in range(FLOOD_CONNECTIONS):
            s = socket.socket()
            s.settimeout(3)
            try:
                s.connect(('127.0.0.1', self.port))
                self.made += 1
            except OSError:
                pass
            self.sockets.append(s)

    def run(self):
        while not self.stopped.is_set():
            self.wave()
            self.stopped.wait(2.0)


def raw_request(port, data, source='127.0.0.2', timeout=10):
    """Sends `data` from `source` and returns what comes back until the server closes or answers."""
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(('127.0.0.1', port))
    s.sendall(data)
    return s


def keyed(port, key, method, path, body=b''):
    """One phone request with the room key; returns (status, seconds)."""
    started = time.monotonic()
    head = '%s /r/%s/%s HTTP/1.1\r\nHost: room\r\nConnection: close\r\n' % (method, key, path)
    if method == 'POST':
        head += 'Content-Type: application/json\r\nContent-Length: %d\r\n' % len(body)
    s = raw_request(port, head.encode() + b'\r\n' + body)
    answer = b''
    while b'\r\n' not in answer:
        chunk = s.recv(4096)
        if not chunk:
            break
        answer += chunk
    s.close()
    elapsed = time.monotonic() - started
    match = re.match(rb'HTTP/1\.1 (\d+)', answer)
    return (int(match.group(1)) if match else 0), elapsed


def read_until_closed(s, seconds):
    s.settimeout(seconds)
    data = b''
    try:
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return data, True
            data += chunk
    except socket.timeout:
        return data, False


def run(program, media, work):
    venue = os.path.join(work, 'venue')
    os.mkdir(venue)
    port = free_port()
    make_venue(program, media, venue, port)
    env, home = squatted_environment(work)
    log_path = os.path.join(venue, 'stagebox.log')
    log = open(log_path, 'w')
    player = subprocess.Popen(['prlimit', '--nofile=%d:%d' % (FILE_LIMIT, FILE_LIMIT), '--',
                               os.path.join(program, 'Stagebox'), '--folder', venue],
                              stdout=log, stderr=subprocess.STDOUT, env=env)
    sampler = flood = None
    try:
        def player_log():
            with open(log_path, encoding='utf-8', errors='replace') as f:
                return f.read()

        def alive():
            if player.poll() is not None:
                raise Failure('Stagebox ended (%s):\n%s' % (player.returncode, player_log()))
            return True

        wait_for('the Stagelight window', lambda: alive() and subprocess.run(
            ['xdotool', 'search', '--name', '^Stagelight$'], capture_output=True).stdout.strip(), 20)
        link = os.path.join(home, '.cache', 'venue-%d' % os.getuid(), 'Stagelight')
        if not os.path.exists(link):
            raise Failure('the link is not in the cache folder: ' + link)
        print('started with the temporary instance folder taken; link in', link)
        wait_for('the phone page to listen', lambda: alive() and 'phone page listening' in player_log(), 20)
        time.sleep(1.5)  # the home page painted
        url, _ = wait_for('a QR code on the home page', lambda: (lambda r: r if r[0] else None)(read_qr(work)), 20)
        key = url.split('/r/')[1].strip('/')
        with open('/proc/%d/limits' % player.pid) as f:
            limit = [line for line in f if line.startswith('Max open files')][0].split()[3:5]
        print('player: open files limit', '/'.join(limit), '- at rest', open_files(player.pid), 'open files')

        sampler = Sampler(player.pid, port)
        sampler.start()
        # The lies: a gigabyte announced is refused at once, 10,000 bytes at the body's deadline.
        lie_head = 'POST /r/%s/api/queue HTTP/1.1\r\nHost: room\r\nContent-Type: application/json\r\n' % key
        huge = raw_request(port, (lie_head + 'Content-Length: 1000000000\r\n\r\n{"').encode(), '127.0.0.3')
        slow = raw_request(port, (lie_head + 'Content-Length: 10000\r\n\r\n{"').encode(), '127.0.0.3')
        flood = Flood(port)
        flood.start()
        wait_for('the first wave', lambda: flood.made >= FLOOD_CONNECTIONS, 60)

        times = []
        for code, title, name in SONGS:
            status, seconds = keyed(port, key, 'POST', 'api/queue', b'{"code":"%d"}' % code)
            times.append(seconds)
            if status != 201:
                raise Failure('queueing %s during the flood: %d' % (title, status))
            for _ in range(4):
                status, seconds = keyed(port, key, 'GET', 'api/queue')
                times.append(seconds)
                if status != 200:
                    raise Failure('the play list during the flood: %d' % status)
                alive()
                time.sleep(0.25)
        for _, title, name in SONGS:
            wait_for(title + ' to start', lambda: alive() and ('playing ' + os.path.join(venue, name)) in player_log(),
                     30)
        flood.stopped.set()
        flood.join()
        print('flood: %d connections made in waves of %d from one address' % (flood.made, FLOOD_CONNECTIONS))

        answer, closed = read_until_closed(huge, 5)
        if not closed or not answer.startswith(b'HTTP/1.1 413'):
            raise Failure('the gigabyte lie: %r (closed: %s)' % (answer[:40], closed))
        answer, closed = read_until_closed(slow, 30)
        if not closed or not answer.startswith(b'HTTP/1.1 408'):
            raise Failure('the 10,000-byte lie: %r (closed: %s)' % (answer[:40], closed))
        # The last wave stays open and silent: the player lets go of it.
        wait_for('the idle connections to be closed', lambda: alive() and held_connections(player.pid, port) == 0, 20)
        for s in flood.sockets:
            s.close()
        sampler.stopped.set()
        sampler.join()
        alive()
        print('held at most %d connections, %d open files of %d; keyed requests answered in %.0f ms at most, '
              '%.0f ms in the middle' % (sampler.most_held, sampler.most_files, FILE_LIMIT, max(times) * 1000,
                                         sorted(times)[len(times) // 2] * 1000))
        if sampler.most_files >= FILE_LIMIT - 64:
            raise Failure('the player came close to its file limit: %d' % sampler.most_files)

        # A second start on another program folder says which player runs, and where.
        other = os.path.join(work, 'other-venue')
        os.mkdir(other)
        second = subprocess.run([os.path.join(program, 'Stagebox'), '--folder', other], env=env,
                                capture_output=True, text=True, timeout=30)
        expected = 'Stagelight already runs on display %s with the program folder %s' % (
            os.environ['DISPLAY'], venue.rstrip('/') + '/')
        if second.returncode != 0 or expected not in second.stderr or other not in second.stderr:
            raise Failure('the second start said %r (exit %d)' % (second.stderr, second.returncode))
        print('second start:', second.stderr.strip())
        alive()
        print('PASS: the room answered and played through the flood, and let go of idle connections')
    finally:
        if flood:
            flood.stopped.set()
        if sampler:
            sampler.stopped.set()
        stop_player(player, log)


# ctest counts this exit code as skipped, never as passed.
SKIPPED = 77


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if os.geteuid() != 0:
        print('SKIP: taking the instance folder as another user needs root')
        return SKIPPED
    hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))  # the flood's own sockets
    work = tempfile.mkdtemp(prefix='phone-flood-')
    os.chmod(work, 0o755)
    try:
        run(sys.argv[1], sys.argv[2], work)
        return 0
    except Failure as failure:
        print('FAIL:', failure, file=sys.stderr)
        with open(os.path.join(work, 'venue', 'stagebox.log'), errors='replace') as f:
            print('--- Stagebox\'s log:\n' + f.read()[-6000:], file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
