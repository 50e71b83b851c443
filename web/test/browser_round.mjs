// The browser round: the built page (build-web/site/) in headless Chromium, held to the command
// line. Every picture the page draws is compared pixel word by pixel word with what
// `oblast-cli render` writes for the same inputs; then a condition is typed with keys, a drill
// task is run to its verdict and an exam table is filled by taps.
//
//   node --test web/test/browser_round.mjs
// with OBLAST_CLI (the command line program) and OBLAST_SITE (the built site) in the environment;
// CHROMIUM may name the browser (default /usr/bin/chromium).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

const cli = process.env.OBLAST_CLI;
const site = process.env.OBLAST_SITE;
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
if (!cli || !site) throw new Error('OBLAST_CLI and OBLAST_SITE must name the command line program and the built site');

const scratch = mkdtempSync(join(tmpdir(), 'oblast-browser-'));
let server;
let browser;
let page;
let base;

const kWorkedCondition = '(x<0)and(y<=2-x*x)and(y>=x)or(x>=0)and(y>=0)and(y<=2-x*x)and(x<0.5-y)';

// The picture and the message records of `oblast-cli render` for one set of inputs.
function render({ funcs, cond, size, range }, pascal = false) {
  const args = ['render', ...(pascal ? ['--pascal'] : []), '--size', String(size ?? 200), '--range', String(range ?? 5)];
  if (funcs) {
    if (funcs.length === 0) args.push('--no-funcs');
    for (const f of funcs) args.push('--func', f);
  }
  if (cond !== undefined) args.push('--cond', cond);
  const file = join(scratch, 'expected.ppm');
  const records = execFileSync(cli, [...args, '--out', file], { encoding: 'utf8' });
  const ppm = readFileSync(file);
  // "P6\n<w> <h>\n255\n" then RGB bytes.
  const header = ppm.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'render wrote a P6 picture');
  const width = Number(header[1]);
  const rgb = ppm.subarray(header[0].length);
  const words = new Uint32Array(width * Number(header[2]));
  for (let i = 0; i < words.length; ++i) words[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
  const messages = records
    .split('\n')
    .filter((line) => line.startsWith('message\t'))
    .map((line) => line.slice('message\t'.length).replace(/\\n/g, '\n').replace(/\\t/g, '\t').replace(/\\\\/g, '\\'));
  return { width, words, messages };
}

// The page's canvas as pixel words 0x00RRGGBB; every alpha must be 255.
async function canvasWords(id = 'picture') {
  const { width, height, data } = await page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, data: Array.from(bytes) };
  }, id);
  const words = new Uint32Array(width * height);
  for (let i = 0; i < words.length; ++i) {
    assert.equal(data[4 * i + 3], 255, `pixel ${i % width},${Math.floor(i / width)} is opaque`);
    words[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
  }
  return { width, height, words };
}

const hex = (word) => '0x' + word.toString(16).padStart(6, '0').toUpperCase();

async function assertPictureIs(expected, what, id = 'picture') {
  const shown = await canvasWords(id);
  assert.equal(shown.width, expected.width, `${what}: canvas width`);
  assert.equal(shown.height, expected.width, `${what}: canvas height`);
  const differ = [];
  for (let i = 0; i < shown.words.length; ++i) {
    if (shown.words[i] !== expected.words[i]) differ.push(i);
  }
  const sample = differ
    .slice(0, 5)
    .map((i) => `(${i % shown.width},${Math.floor(i / shown.width)}) page ${hex(shown.words[i])} render ${hex(expected.words[i])}`)
    .join('; ');
  assert.equal(differ.length, 0, `${what}: ${differ.length} pixels differ from oblast-cli render: ${sample}`);
}

const waitBuilt = () => page.waitForFunction(() => document.body.dataset.state === 'built', { timeout: 120_000 });

// Opens the page at an address fragment, as a shared link opens it, and waits for its build.
async function open(fragment) {
  await page.goto('about:blank');
  await page.goto(`${base}index.html${fragment}`, { waitUntil: 'load' });
  await waitBuilt();
}

function fragmentOf({ funcs, cond, size, range }) {
  const parts = [];
  if (funcs) {
    if (funcs.length === 0) parts.push('func=');
    for (const f of funcs) parts.push('func=' + encodeURIComponent(f));
  }
  if (cond !== undefined) parts.push('cond=' + encodeURIComponent(cond));
  if (size) parts.push('size=' + size);
  if (range) parts.push('range=' + range);
  return '#' + parts.join('&');
}

const text = (selector) => page.$eval(selector, (e) => e.textContent.trim());

before(async () => {
  server = await serve(site, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: join(scratch, 'profile'),
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 900, hasTouch: true });
  // The page asks for nothing outside its own folder.
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(base) && !url.startsWith('about:') && !url.startsWith('data:') && !url.startsWith('blob:')) {
      outside.push(url);
    }
  });
});

const outside = [];

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('the picture equals oblast-cli render', () => {
  const long = Array.from({ length: 40 }, (_, i) => `(x*x+y*y>${(i / 10).toFixed(1)})`).join('and') + 'or(y<-1)';
  const cases = [
    { name: 'the worked example at 100', input: { size: 100 } },
    { name: 'the worked example at 200', input: { size: 200 } },
    { name: 'the worked example at 300', input: { size: 300 } },
    { name: 'the worked example at 400', input: { size: 400 } },
    { name: 'range 1', input: { funcs: ['y=x*x', 'y=sin(3*x)'], cond: '(y>x*x)or(y<sin(3*x))', size: 200, range: 1 } },
    { name: 'range 5', input: { funcs: ['y=abs(x)-2', 'x=y*y-1'], cond: '(y>=abs(x)-2)and(x<=y*y-1)', size: 300, range: 5 } },
    { name: 'range 20', input: { funcs: ['y=sqrt(x)*3', 'y=20-x*x/10'], cond: '(y<sqrt(x)*3)or(y>20-x*x/10)', size: 400, range: 20 } },
    { name: 'a pole', input: { funcs: ['y=1/x', 'y=ln(x)'], cond: '(y>1/x)and(y<5)', size: 200, range: 3 } },
    { name: 'a fault in the condition', input: { funcs: ['y=2-x*x'], cond: '(x<0)and(y>', size: 200, range: 5 } },
    { name: 'a fault in a function line', input: { funcs: ['y=2-x*x', 'y=2x+'], cond: 'y<2-x*x', size: 200, range: 5 } },
    { name: 'no function lines', input: { funcs: [], cond: 'x*x+y*y<=9', size: 200, range: 4 } },
    { name: 'a long condition', input: { funcs: ['y=-1'], cond: long, size: 200, range: 2 } },
  ];
  for (const { name, input } of cases) {
    test(name, async () => {
      const expected = render(input);
      await open(fragmentOf(input));
      await assertPictureIs(expected, name);
      // The window's message boxes, in order, are the page's message.
      const shown = await page.$eval('#message', (e) => (e.hidden ? '' : document.getElementById('message-text').textContent));
      assert.equal(shown, expected.messages.join('\n'), `${name}: messages`);
    });
  }

  test('the strip says what Pascal makes of the condition', async () => {
    await open(fragmentOf({ cond: kWorkedCondition }));
    assert.match(await text('#strip'), /^Паскаль: условие компилируется/);
    await open(fragmentOf({ cond: '(x<0)and(y>' }));
    assert.match(await text('#strip'), /^Паскаль: ошибка, строка 1, столбец \d+/);
  });

  test("Pascal's answer is shown above the picture, which stays as built", async () => {
    const input = { funcs: ['y=sqrt(x)'], cond: 'y<sqrt(x)', size: 200, range: 5 };
    await open(fragmentOf(input) + '&view=pascal');
    await assertPictureIs(render(input), 'the picture under Pascal\'s answer');
    await assertPictureIs(render(input, true), 'Pascal\'s answer', 'overlay');
    assert.match(await text('#strip'), /^Ответ Паскаля: серое — принадлежит, красное — программа остановится \(/);
    await (await page.$('#pascal-view')).tap();
    assert.match(await text('#strip'), /^Паскаль: условие компилируется, но в \d+ точк\S+ программа остановится: /);
    assert.doesNotMatch(await page.evaluate(() => location.hash), /view=pascal/);
  });

  test('a changed fragment builds again', async () => {
    await open(fragmentOf({ size: 100 }));
    const input = { funcs: ['y=x'], cond: 'y>x', size: 300, range: 2 };
    await page.evaluate((h) => { location.hash = h; }, fragmentOf(input));
    await page.waitForFunction(() => document.getElementById('picture').width === 300);
    await waitBuilt();
    await assertPictureIs(render(input), 'after the fragment changed');
  });
});

describe('the page as a student uses it', () => {
  test('a condition typed with keys is built on Enter', async () => {
    await open(fragmentOf({ funcs: ['y=x*x'], size: 200, range: 3 }));
    await page.click('#cond', { clickCount: 3 });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('(y>x*x)and(y<2)');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => location.hash.includes('cond=(y%3Ex*x)and(y%3C2)') || location.hash.includes('cond=%28y%3Ex*x%29and%28y%3C2%29'));
    await waitBuilt();
    await assertPictureIs(render({ funcs: ['y=x*x'], cond: '(y>x*x)and(y<2)', size: 200, range: 3 }), 'typed condition');
    assert.match(await text('#strip'), /^Паскаль: условие компилируется, и Паскаль отвечает так же, как рисунок\.$/);
  });

  test('a drill task runs to its verdict by taps', async () => {
    const bank = readdirSync(new URL('../../resources/tasks/', import.meta.url))
      .filter((f) => f.endsWith('.json'))
      .sort()
      .flatMap((f) => JSON.parse(readFileSync(new URL('../../resources/tasks/' + f, import.meta.url), 'utf8')).tasks);
    const task = bank[0];
    await open('');
    await page.$eval('#drill-panel', (d) => { d.open = true; });
    await page.select('#task', task.id);
    await (await page.$('#task-start')).tap();
    await waitBuilt();
    assert.match(await text('#drill-verdict'), /[Зз]апишите условие/);
    assert.equal(await page.$eval('#funcs', (e) => e.value), task.funcs.join('\n'));

    await page.type('#cond', 'y>100');
    await (await page.$('#build')).tap();
    await waitBuilt();
    assert.match(await text('#drill-verdict'), /^Неверно: точка \(.*\) принадлежит области, а условие её не включает$/);
    assert.equal(await text('#strip'), await text('#drill-verdict'));
    assert.equal(await page.$eval('#task-answer', (b) => b.disabled), false);

    await page.$eval('#cond', (e) => { e.value = ''; });
    await page.type('#cond', task.answer);
    await (await page.$('#build')).tap();
    await waitBuilt();
    assert.equal(await text('#drill-verdict'), 'Верно!');
    assert.match(await page.evaluate(() => location.hash), new RegExp('task=' + task.id));
  });

  test('an exam table is filled by taps and checked', async () => {
    await open('');
    await page.$eval('#exam-panel', (d) => { d.open = true; });
    const id = await page.$eval('#exam-task', (s) => s.options[1]?.value ?? '');
    assert.notEqual(id, '', 'the bank poses at least one program');
    await page.select('#exam-task', id);
    await page.waitForFunction(() => document.querySelectorAll('#exam-table select').length > 0, { timeout: 120_000 });
    await waitBuilt();
    const funcs = (await page.$eval('#funcs', (e) => e.value)).split('\n');
    const range = await page.$eval('#scale-text', (e) => e.value.split('…')[1]);
    const program = await page.$eval('#program', (e) => e.value);
    // The command line's table of the same program is the answer key.
    const args = ['table', '--range', range];
    for (const f of funcs) args.push('--func', f);
    const programFile = join(scratch, 'program.pas');
    writeFileSync(programFile, program);
    const rows = execFileSync(cli, [...args, programFile], { encoding: 'utf8' })
      .split('\n')
      .filter((l) => l && !l.startsWith('columns\t') && !l.startsWith('note\t'))
      .map((l) => l.split('\t'));
    const shownRows = await page.$$eval('#exam-table tr th:first-child', (t) => t.slice(1).map((e) => e.textContent));
    assert.deepEqual(shownRows, rows.map((r) => r[0]), 'the table has the regions of oblast-cli table');

    // One wrong cell first: it is marked and counted.
    const [first] = rows;
    const wrongOutput = first[first.length - 1] === 'принадлежит' ? 'не принадлежит' : 'принадлежит';
    for (const [r, row] of rows.entries()) {
      const cells = row.slice(3, -1);
      for (const [c, value] of cells.entries()) await page.select(`#exam-cell-${r}-${c}`, value);
      await page.select(`#exam-out-${r}`, r === 0 ? wrongOutput : row[row.length - 1]);
    }
    await (await page.$('#exam-check')).tap();
    assert.equal(await text('#exam-verdict'), 'Есть ошибки: неверных клеток: 1.');
    assert.equal(await page.$eval('#exam-out-0', (s) => s.parentElement.className), 'wrong');

    await page.select('#exam-out-0', first[first.length - 1]);
    await (await page.$('#exam-check')).tap();
    assert.equal(await text('#exam-verdict'), 'Таблица заполнена верно!');
  });

  test('a click on the picture explains the point', async () => {
    await open(fragmentOf({ size: 200 }));
    const box = await (await page.$('#picture')).boundingBox();
    // Pixel (120, 90) at range 5, size 200: x = 1, y = 0.5.
    await page.mouse.click(box.x + 120.5 * (box.width / 200), box.y + 90.5 * (box.height / 200));
    await page.waitForFunction(() => document.getElementById('explain').textContent.includes('Точка'));
    assert.match(await text('#explain'), /^Точка x = 1, y = 0,5/);
    assert.match(await text('#explain'), /Как читает Паскаль/);
  });
});

describe('size and speed', () => {
  test('the first load stays under 2 MB and asks nothing outside the site', async () => {
    let total = 0;
    for (const f of readdirSync(site)) total += statSync(join(site, f)).size;
    console.log(`browser round: the site is ${total} bytes (${(total / 1048576).toFixed(2)} MB) uncompressed`);
    assert.ok(total < 2 * 1048576, `the site is ${total} bytes`);
    assert.deepEqual(outside, []);
  });

  test('after one visit the page works offline', async () => {
    await open(fragmentOf({ size: 100 }));
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker takes the page over once it is active; the next load comes from its cache.
    await page.reload({ waitUntil: 'load' });
    await waitBuilt();
    await page.setOfflineMode(true);
    try {
      const input = { funcs: ['y=x*x'], cond: 'y<x*x', size: 100, range: 2 };
      await page.goto('about:blank');
      await page.goto(`${base}index.html${fragmentOf(input)}`, { waitUntil: 'load' });
      await waitBuilt();
      await assertPictureIs(render(input), 'offline');
    } finally {
      await page.setOfflineMode(false);
    }
  });

  test('the page measures its build of the worked example at 400', async () => {
    await open(fragmentOf({ size: 400 }));
    const median = await page.evaluate(() => window.oblastMeasure(20));
    console.log(`browser round: median of 20 builds of the worked example at 400: ${median.toFixed(1)} ms`);
    assert.ok(Number.isFinite(median) && median > 0);
  });
});
