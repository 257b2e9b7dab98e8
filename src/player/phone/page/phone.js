// The guests' page: search as they type or browse the charts, add a song,
// see the queue and move up or remove their own entries; the room's remote,
// the drinks order and a message to the service desk. Every text from the room goes into the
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
    remote: 'Remote',
    play: 'Play',
    pause: 'Pause',
    next: 'Next',
    repeat: 'Repeat',
    'volume-up': 'Volume +',
    'volume-down': 'Volume −',
    'key-up': 'Key +',
    'key-down': 'Key −',
    audio: 'Vocal / Music',
    'my-key': 'Use my key ({k})',
    skip: 'Skip this song?',
    top: 'Top songs',
    room: 'This room',
    new: 'New songs',
    love: 'Love songs',
    disco: 'Disco',
    page: 'Page {p} of {n}',
    drinks: 'Drinks',
    order: 'Order',
    total: 'Total: ',
    ordered: 'Your order has been sent',
    'order-failed': 'The order was not sent: please try again',
    'no-item': 'This drink is no longer on the menu',
    call: 'Call the service desk',
    send: 'Send',
    called: 'Your message has been sent',
    blank: 'Please write a message',
    'too-long': 'The message is too long',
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
    remote: '遥控',
    play: '播放',
    pause: '暂停',
    next: '切歌',
    repeat: '重唱',
    'volume-up': '音量 +',
    'volume-down': '音量 −',
    'key-up': '升调',
    'key-down': '降调',
    audio: '原唱 / 伴唱',
    'my-key': '用我的调 ({k})',
    skip: '切掉这首歌吗？',
    top: '热门歌曲',
    room: '本包房',
    new: '新歌',
    love: '情歌',
    disco: '迪斯科',
    page: '第 {p} / {n} 页',
    drinks: '酒水',
    order: '下单',
    total: '合计：',
    ordered: '订单已发送',
    'order-failed': '订单没有发送，请重试',
    'no-item': '菜单上已没有这一项',
    call: '呼叫服务台',
    send: '发送',
    called: '消息已发送',
    blank: '请输入消息',
    'too-long': '消息太长',
  },
};

let language = null;
let searchTimer = 0;
let searchSerial = 0;
let statusTimer = 0;
let chartList = 'top';
let chartPage = 0;
let chartPages = 1;
let menu = [];
let currency = '';
const order = new Map(); // menu id -> quantity

// Three rows: the transport, the volume around REPEAT, the key around the vocal switch.
const remoteKeys = ['play', 'pause', 'next', 'volume-down', 'repeat', 'volume-up', 'key-down', 'audio', 'key-up'];
const chartLists = ['top', 'room', 'new', 'love', 'disco'];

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
  $('remote-title').textContent = t('remote');
  $('drinks-title').textContent = t('drinks');
  $('order-send').textContent = t('order');
  $('call-title').textContent = t('call');
  $('call-send').textContent = t('send');
  showRemote();
  showChartTabs();
  showMenu();
}

function showRemote() {
  const remote = $('remote');
  clear(remote);
  for (const key of remoteKeys) {
    const button = element('button', 'secondary', t(key));
    button.type = 'button';
    button.dataset.action = key;
    button.addEventListener('click', () => press(key));
    remote.appendChild(button);
  }
}

async function press(key) {
  // Skipping a song cannot be undone: the guest says so first.
  if (key === 'next' && !window.confirm(t('skip'))) return;
  await call('api/remote', { action: key });
  // A used offer is gone: the button goes with it.
  if (key === 'my-key') await refreshQueue();
}

// The key the room's screen offers for the song (as it writes keys: +2, −3),
// as a button while the offer stands.
function showMyKey(key) {
  const button = $('my-key');
  button.hidden = typeof key !== 'number' || key === 0;
  if (button.hidden) return;
  button.textContent = t('my-key').replace('{k}', key > 0 ? '+' + key : '\u2212' + -key);
}

function showChartTabs() {
  const tabs = $('chart-tabs');
  clear(tabs);
  for (const list of chartLists) {
    const tab = element('button', list === chartList ? 'current' : '', t(list));
    tab.type = 'button';
    tab.addEventListener('click', () => {
      chartList = list;
      chartPage = 0;
      showChartTabs();
      loadChart();
    });
    tabs.appendChild(tab);
  }
}

async function loadChart() {
  const data = await call('api/chart?list=' + chartList + '&page=' + chartPage);
  if (!data || data.list !== chartList) return;
  chartPages = data.pages;
  const chart = $('chart');
  clear(chart);
  for (const song of data.songs || []) chart.appendChild(songItem(song));
  $('chart-page').textContent = t('page').replace('{p}', String(chartPage + 1)).replace('{n}', String(chartPages));
  $('chart-back').disabled = chartPage === 0;
  $('chart-more').disabled = chartPage + 1 >= chartPages;
}

async function loadMenu() {
  const data = await call('api/menu');
  if (!data) return;
  menu = data.items || [];
  currency = data.currency || '';
  showMenu();
}

function showMenu() {
  const list = $('menu');
  clear(list);
  for (const item of menu) {
    const row = element('li');
    const text = element('span', 'text');
    text.appendChild(element('span', 'name', item.name));
    text.appendChild(element('span', 'artist', item.price + currency + (item.unit ? ' / ' + item.unit : '')));
    row.appendChild(text);
    const less = element('button', 'secondary', '−');
    less.type = 'button';
    const count = element('span', 'quantity', String(order.get(item.id) || 0));
    const more = element('button', 'secondary', '+');
    more.type = 'button';
    const change = (step) => {
      const quantity = Math.max(0, Math.min(99, (order.get(item.id) || 0) + step));
      if (quantity === 0) order.delete(item.id);
      else order.set(item.id, quantity);
      count.textContent = String(quantity);
      showTotal();
    };
    less.addEventListener('click', () => change(-1));
    more.addEventListener('click', () => change(1));
    row.appendChild(less);
    row.appendChild(count);
    row.appendChild(more);
    list.appendChild(row);
  }
  showTotal();
}

// The page's total is only a guide: the room counts the order exactly.
function showTotal() {
  let units = 0;
  for (const item of menu) units += Math.round(Number(item.price) * 10000) * (order.get(item.id) || 0);
  $('order-total').textContent = order.size ? t('total') + String(units / 10000) + currency : '';
  $('order-send').disabled = order.size === 0;
}

async function sendOrder() {
  const lines = [...order.entries()].map(([id, quantity]) => ({ id: id, quantity: quantity }));
  if (lines.length === 0) return;
  const data = await call('api/order', { lines: lines });
  if (!data) return;
  order.clear();
  showMenu();
  showStatus(t('ordered') + (data.total ? ' · ' + t('total') + data.total + currency : ''));
}

async function sendCall() {
  const data = await call('api/call', { text: $('call-text').value });
  if (!data) return;
  $('call-text').value = '';
  showStatus(t('called'));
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
  showMyKey(data.myKey);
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
    loadChart();
  });
  $('chart-back').addEventListener('click', () => {
    if (chartPage > 0) { --chartPage; loadChart(); }
  });
  $('chart-more').addEventListener('click', () => {
    if (chartPage + 1 < chartPages) { ++chartPage; loadChart(); }
  });
  $('order-send').addEventListener('click', sendOrder);
  $('call-send').addEventListener('click', sendCall);
  $('my-key').addEventListener('click', () => press('my-key'));
  showRemote();
  showChartTabs();
  refreshQueue();
  loadChart();
  loadMenu();
  // Within the server's 5 s idle limit: a request on a connection it has
  // just closed would fail as "the room did not answer".
  setInterval(refreshQueue, 4000);
});
