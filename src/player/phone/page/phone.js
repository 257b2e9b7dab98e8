// The guests' page: search as they type, add a song, see the queue and move
// up or remove their own entries. Every text from the room goes into the
// page through textContent, never as markup.
'use strict';

const texts = {
  en: {
    other: '中文',
    placeholder: 'Title, initials or artist',
    queue: 'Play list',
    playing: 'Playing now',
    nothingPlaying: 'Nothing is playing',
    empty: 'No songs waiting',
    noMatch: 'No song found',
    add: 'Add',
    up: 'Up',
    remove: 'Remove',
    added: 'Added: ',
    'queue-full': 'The play list is full',
    'no-song': 'This song is not in the library',
    'not-yours': 'Only the phone that added a song can change it',
    'not-waiting': 'This song is playing or has played',
    'not-movable': 'This song cannot move further up',
    'no-entry': 'This song has left the play list',
    'phone-limit': 'You have {n} songs waiting: add more when one of them has played',
    alarm: 'Fire alarm: songs cannot be chosen now. Please leave the room.',
    'too-many-requests': 'Too fast: please wait a moment',
    forbidden: 'This page is out of date: scan the code on the screen again',
    failed: 'The room did not answer',
  },
  zh: {
    other: 'English',
    placeholder: '歌名、拼音首字母或歌手',
    queue: '已点歌曲',
    playing: '正在播放',
    nothingPlaying: '当前没有播放',
    empty: '没有等待的歌曲',
    noMatch: '没有找到歌曲',
    add: '点歌',
    up: '上移',
    remove: '删除',
    added: '已点：',
    'queue-full': '已点歌曲已满',
    'no-song': '曲库中没有这首歌',
    'not-yours': '只有点这首歌的手机才能修改它',
    'not-waiting': '这首歌正在播放或已播放',
    'not-movable': '这首歌不能再上移',
    'no-entry': '这首歌已不在列表中',
    'phone-limit': '您已有 {n} 首歌在等待，请等其中一首播放后再点',
    alarm: '火警：现在不能点歌，请离开包房。',
    'too-many-requests': '操作太快，请稍候',
    forbidden: '页面已过期，请重新扫描屏幕上的二维码',
    failed: '包房没有响应',
  },
};

let language = null;
let searchTimer = 0;
let searchSerial = 0;
let statusTimer = 0;

const $ = (id) => document.getElementById(id);

function t(key) {
  const table = texts[language || 'en'];
  return table[key] || texts.en[key] || texts.en.failed;
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function clear(node) {
  while (node.firstChild) node.removeChild(node.firstChild);
}

function showStatus(text) {
  const status = $('status');
  status.textContent = text;
  status.hidden = false;
  clearTimeout(statusTimer);
  statusTimer = setTimeout(() => { status.hidden = true; }, 3000);
}

async function call(path, body) {
  const options = body === undefined ? {} : {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  };
  let response;
  try {
    response = await fetch(path, options);
  } catch (e) {
    showStatus(t('failed'));
    return null;
  }
  let data = null;
  try {
    data = await response.json();
  } catch (e) {
    data = null;
  }
  if (!response.ok) {
    const text = t(data && typeof data.error === 'string' ? data.error : 'failed');
    showStatus(text.replace('{n}', data && Number.isInteger(data.limit) ? String(data.limit) : ''));
    return null;
  }
  return data;
}

function applyLanguage() {
  document.documentElement.lang = language === 'zh' ? 'zh-CN' : 'en';
  $('language').textContent = t('other');
  $('search').placeholder = t('placeholder');
  $('queue-title').textContent = t('queue');
}

function songItem(song) {
  const item = element('li');
  const text = element('span', 'text');
  text.appendChild(element('span', 'name', song.name));
  text.appendChild(element('span', 'artist', song.artist ? song.code + ' · ' + song.artist : song.code));
  item.appendChild(text);
  const add = element('button', 'add', t('add'));
  add.type = 'button';
  add.addEventListener('click', () => addSong(song));
  item.appendChild(add);
  return item;
}

function showSongs(data) {
  const songs = $('songs');
  const artists = $('artists');
  clear(songs);
  clear(artists);
  for (const artist of data.artists || []) {
    const chip = element('button', 'artist', artist.name);
    chip.type = 'button';
    chip.addEventListener('click', () => searchArtist(artist.id));
    artists.appendChild(chip);
  }
  for (const song of data.songs || []) songs.appendChild(songItem(song));
  $('search-note').textContent = (data.songs || []).length === 0 && $('search').value.trim() ? t('noMatch') : '';
}

async function runSearch() {
  const text = $('search').value.trim();
  const serial = ++searchSerial;
  if (!text) {
    showSongs({ songs: [], artists: [] });
    return;
  }
  const data = await call('api/search?q=' + encodeURIComponent(text));
  if (data && serial === searchSerial) showSongs(data);
}

async function searchArtist(id) {
  const serial = ++searchSerial;
  const data = await call('api/search?artist=' + encodeURIComponent(String(id)));
  if (data && serial === searchSerial) showSongs({ songs: data.songs, artists: [] });
}

function showQueue(data) {
  if (!language) {
    language = localStorage.getItem('language') || data.lang || 'en';
    applyLanguage();
  }
  if (data.alarm) showStatus(t('alarm'));
  const playing = $('playing');
  clear(playing);
  playing.appendChild(element('span', 'label', data.playing ? t('playing') : t('nothingPlaying')));
  if (data.playing) {
    playing.appendChild(element('span', 'name', data.playing.name));
    if (data.playing.artist) playing.appendChild(element('span', 'artist', ' · ' + data.playing.artist));
  }
  const queue = $('queue');
  clear(queue);
  const waiting = data.waiting || [];
  if (waiting.length === 0) queue.appendChild(element('li', 'note', t('empty')));
  waiting.forEach((entry, index) => {
    const item = element('li', entry.mine ? 'mine' : '');
    item.appendChild(element('span', 'number', String(entry.xh)));
    const text = element('span', 'text');
    text.appendChild(element('span', 'name', entry.name));
    if (entry.artist) text.appendChild(element('span', 'artist', entry.artist));
    item.appendChild(text);
    if (entry.mine) {
      const up = element('button', 'secondary up', t('up'));
      up.type = 'button';
      up.disabled = index === 0;
      up.addEventListener('click', () => change('api/queue/up', entry.id));
      const remove = element('button', 'secondary remove', t('remove'));
      remove.type = 'button';
      remove.addEventListener('click', () => change('api/queue/remove', entry.id));
      item.appendChild(up);
      item.appendChild(remove);
    }
    queue.appendChild(item);
  });
}

async function refreshQueue() {
  const data = await call('api/queue');
  if (data) showQueue(data);
}

async function addSong(song) {
  const data = await call('api/queue', { code: song.code });
  if (data) {
    showQueue(data);
    showStatus(t('added') + song.name);
  }
}

async function change(path, id) {
  const data = await call(path, { id: id });
  if (data) showQueue(data);
}

document.addEventListener('DOMContentLoaded', () => {
  language = localStorage.getItem('language');
  if (language) applyLanguage();
  $('search').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(runSearch, 200);
  });
  $('language').addEventListener('click', () => {
    language = language === 'zh' ? 'en' : 'zh';
    localStorage.setItem('language', language);
    applyLanguage();
    runSearch();
    refreshQueue();
  });
  refreshQueue();
  setInterval(refreshQueue, 5000);
});
