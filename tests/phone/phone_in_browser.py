#!/usr/bin/python3
"""The phone page in a real browser on the real player.

Stagebox runs on a venue folder of its own on the virtual display, with the
phone page turned on. The address is read from the QR code on its home page
(a screen grab decoded by zbarimg), headless Chromium opens it at a phone's
size with Chinese as the phone's language, searches "月亮", adds the song, and
the song must reach the player: its play-list grid (the player's log line)
and the queue table in the queue file, then show as playing on the page. A
title that looks like a script shows as text and runs nothing. Then the
remote: a key reaches the player, NEXT asks first; the new songs' chart; two
beers ordered and stored at the menu's exact price.

Usage (under tests/media/run_under_xvfb.sh):
  phone_in_browser.py PROGRAM_FOLDER MEDIA_DIR [SCREENSHOT_DIR]
With SCREENSHOT_DIR, phone-page.png, phone-remote.png and phone-qr.png are written there.
"""
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

MOON = '月亮代表我的心'
SCRIPT_TITLE = '<script>window.__ran = 1</script><img src=x onerror="window.__ran = 2">'


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(('', 0))
        return probe.getsockname()[1]


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure('timed out waiting for ' + what)


def stop_player(player, log):
    player.terminate()
    try:
        player.wait(10)
    except subprocess.TimeoutExpired:
        player.kill()
    log.close()


def empty_queue_with_phone_page(venue, port):
    """The venue's queue emptied, the test's sinks and the phone page on `port`."""
    queue = sqlite3.connect(os.path.join(venue, 'Musictempdata.dat'))
    with queue:
        queue.execute('delete from tmp_musiclist')
    queue.close()
    with open(os.path.join(venue, 'ztManagercfg.dat'), 'w') as config:
        config.write('[Media]\nVideoSink=ximagesink\nAudioSink=fakesink sync=true\n'
                     '[Phone]\nEnabled=1\nPort=%d\n' % port)


def make_venue(program, media, venue, port):
    for name in ('ORBDataBaseEN.dat', 'Musictempdata.dat'):
        shutil.copy(os.path.join(program, name), venue)
    song = os.path.join(venue, 'moon.wav')
    # Thirty seconds of sound: the song is still playing when the page asks.
    subprocess.run(['gst-launch-1.0', '-q', 'audiotestsrc', 'num-buffers=1300', 'wave=sine', 'volume=0.1', '!',
                    'audio/x-raw,rate=44100,channels=2', '!', 'wavenc', '!', 'filesink', 'location=' + song],
                   check=True, timeout=60)
    library = sqlite3.connect(os.path.join(venue, 'ORBDataBaseEN.dat'))
    with library:
        library.execute('delete from vcdgqb')
        library.execute('delete from gxflb')
        library.execute("insert into gxflb (swanid, name, py, sex, zh, serial) values (1, '邓丽君', 'DLJ', 0, 0, 1)")
        songs = [(8, MOON, song, 'YLDBWDX'), (12, '月亮河', song, 'YLH'),
                 (9, SCRIPT_TITLE, os.path.join(media, 'stereo.wav'), 'S')]
        library.executemany('insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) '
                            'values (?, ?, ?, ?, 1, 0, 1, 85)', songs)
        library.execute('update systemset set delbs = 0, twodisplay = 0, showvol = 0')
        library.execute('update vcdgqb set newsong = 1 where serial in (8, 12)')
        library.execute('delete from usermenu')
        library.executemany('insert into usermenu (name, price, unit) values (?, ?, ?)',
                            [('啤酒', '12.3500', '瓶'), ('柠檬茶', '0.1000', '杯')])
    library.close()
    empty_queue_with_phone_page(venue, port)


def queued(venue):
    queue = sqlite3.connect(os.path.join(venue, 'Musictempdata.dat'))
    try:
        return [row[0] for row in queue.execute('select songname from tmp_musiclist order by xh')]
    finally:
        queue.close()


def ordered(venue):
    library = sqlite3.connect(os.path.join(venue, 'ORBDataBaseEN.dat'))
    try:
        return [tuple(row) for row in library.execute('select name, quantity, cast(price as text) from buymenu')]
    finally:
        library.close()


def read_qr(work):
    """The address in the QR code on the left monitor (the player's screen)."""
    grab = os.path.join(work, 'home.png')
    subprocess.run(['ffmpeg', '-loglevel', 'error', '-y', '-f', 'x11grab', '-video_size', '1280x800',
                    '-i', os.environ['DISPLAY'] + '+0,0', '-frames:v', '1', grab], check=True, timeout=60)
    found = subprocess.run(['zbarimg', '--raw', '-q', grab], capture_output=True, text=True)
    return found.stdout.strip(), grab


def browser(work):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for arg in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-dev-shm-usage', '--window-size=390,844', '--user-data-dir=' + os.path.join(work, 'chromium')):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                              options=options)
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': 390, 'height': 844, 'deviceScaleFactor': 1, 'mobile': True})
    agent = driver.execute_script('return navigator.userAgent')
    driver.execute_cdp_cmd('Emulation.setUserAgentOverride',
                           {'userAgent': agent, 'acceptLanguage': 'zh-CN,zh;q=0.9,en;q=0.5'})
    return driver


def texts(driver, selector):
    return [e.text for e in driver.find_elements(By.CSS_SELECTOR, selector)]


def search(driver, text):
    box = driver.find_element(By.ID, 'search')
    box.clear()
    box.send_keys(text)


def run(program, media, shots, work):
    venue = os.path.join(work, 'venue')
    os.mkdir(venue)
    port = free_port()
    make_venue(program, media, venue, port)
    log = open(os.path.join(venue, 'stagebox.log'), 'w')
    player = subprocess.Popen([os.path.join(program, 'Stagebox'), '--folder', venue], stdout=log,
                              stderr=subprocess.STDOUT)
    driver = None
    try:
        def player_log():
            with open(os.path.join(venue, 'stagebox.log'), encoding='utf-8', errors='replace') as f:
                return f.read()

        def alive():
            if player.poll() is not None:
                raise Failure('Stagebox ended:\n' + player_log())
            return True

        wait_for('the Stagelight window', lambda: alive() and subprocess.run(
            ['xdotool', 'search', '--name', '^Stagelight$'], capture_output=True).stdout.strip(), 20)
        wait_for('the phone page to listen', lambda: alive() and 'phone page listening' in player_log(), 20)
        time.sleep(1.5)  # the home page painted
        url, grab = wait_for('a QR code on the home page', lambda: (lambda r: r if r[0] else None)(read_qr(work)), 20)
        if not url.startswith('http://') or ':%d/r/' % port not in url:
            raise Failure('the QR code reads ' + url)
        if shots:
            shutil.copy(grab, os.path.join(shots, 'phone-qr.png'))
        print('QR code:', url.split('/r/')[0] + '/r/<key>/')

        driver = browser(work)
        driver.get(url)
        wait = WebDriverWait(driver, 20)
        wait.until(lambda d: d.find_element(By.ID, 'queue-title').text == '已点歌曲')
        if driver.execute_script('return document.documentElement.lang') != 'zh-CN':
            raise Failure('the page is not in Chinese')

        # The switch to English and back.
        driver.find_element(By.ID, 'language').click()
        wait.until(lambda d: d.find_element(By.ID, 'queue-title').text == 'Play list')
        driver.find_element(By.ID, 'language').click()
        wait.until(lambda d: d.find_element(By.ID, 'queue-title').text == '已点歌曲')

        # A title that looks like markup is text: it shows as typed and runs nothing.
        search(driver, '<scr')
        wait.until(lambda d: texts(d, '#songs li .name') == [SCRIPT_TITLE])
        if driver.execute_script('return window.__ran || 0') != 0 or len(driver.find_elements(By.TAG_NAME, 'img')):
            raise Failure('the title ran as markup')
        if driver.execute_script('return document.scripts.length') != 1:
            raise Failure('a script element came from a title')

        search(driver, '月亮')
        wait.until(lambda d: texts(d, '#songs li .name') == [MOON, '月亮河'])
        driver.find_elements(By.CSS_SELECTOR, '#songs li button.add')[0].click()
        wait.until(lambda d: MOON in texts(d, '#queue li .name') + texts(d, '#playing .name'))

        # In the player: the grid read the queue again with the song, and the queue table holds it.
        wait_for('the song in the player\'s grid',
                 lambda: alive() and ('a phone changed the play list: 1 entries, entry 1 ' + MOON) in player_log(), 10)
        if queued(venue) != [MOON]:
            raise Failure('the queue table holds %r' % queued(venue))
        wait_for('the song to play', lambda: alive() and 'moon.wav' in player_log(), 20)
        try:
            WebDriverWait(driver, 15).until(lambda d: texts(d, '#playing .name') == [MOON])
        except TimeoutException:
            raise Failure('the page does not show the song playing')
        try:
            driver.switch_to.alert
            raise Failure('an alert opened')
        except NoAlertPresentException:
            pass

        # The remote: a key reaches the player; NEXT asks first, and a guest
        # who says no skips nothing.
        driver.find_element(By.CSS_SELECTOR, '#remote button[data-action="key-up"]').click()
        wait_for('the phone\'s key in the player', lambda: alive() and 'a phone pressed key-up' in player_log(), 10)
        driver.find_element(By.CSS_SELECTOR, '#remote button[data-action="next"]').click()
        alert = WebDriverWait(driver, 5).until(lambda d: d.switch_to.alert)
        if alert.text != '切掉这首歌吗？':
            raise Failure('NEXT asks ' + alert.text)
        alert.dismiss()
        time.sleep(0.5)
        if 'a phone pressed next' in player_log():
            raise Failure('NEXT skipped the song though the guest said no')

        # The charts: the new songs by code, each with its Add.
        next(b for b in driver.find_elements(By.CSS_SELECTOR, '#chart-tabs button') if b.text == '新歌').click()
        wait.until(lambda d: texts(d, '#chart li .name') == [MOON, '月亮河'])

        # Two beers ordered: stored at the menu's exact price.
        driver.find_elements(By.CSS_SELECTOR, '#menu li button')[1].click()
        driver.find_elements(By.CSS_SELECTOR, '#menu li button')[1].click()
        wait.until(lambda d: d.find_element(By.ID, 'order-total').text.startswith('合计：24.7'))
        driver.find_element(By.ID, 'order-send').click()
        wait_for('the order in the library', lambda: ordered(venue) == [('啤酒', 2, '12.35')] or
                 ordered(venue) == [('啤酒', 2, '12.3500')], 10)

        if shots:
            driver.execute_script("document.getElementById('remote-section').scrollIntoView()")
            time.sleep(3.5)  # the status line has gone
            driver.save_screenshot(os.path.join(shots, 'phone-remote.png'))
            driver.execute_script("window.scrollTo(0, 0)")
            search(driver, '月亮')
            wait.until(lambda d: len(texts(d, '#songs li .name')) == 2)
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(shots, 'phone-page.png'))
        print('PASS: found, added, in the grid and the queue table, playing on the page')
    finally:
        if driver:
            driver.quit()
        stop_player(player, log)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, media = sys.argv[1], sys.argv[2]
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix='phone-browser-')
    try:
        run(program, media, shots, work)
        return 0
    except Failure as failure:
        print('FAIL:', failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
