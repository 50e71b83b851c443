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
// Every file the server sent, as [path, bytes on the wire].
const served = [];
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
  server = await serve(site, 0, (path, bytes) => served.push([path, bytes]));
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
  await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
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
    assert.match(await text('#strip'), /^Ответ Паскаля: серое — принадлежит, красное — Паскаль остановится \(/);
    await (await page.$('#pascal-view')).tap();
    assert.match(await text('#strip'), /^Паскаль: условие компилируется, но в \d+ точк\S+ Паскаль остановится: /);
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
    // The strip counts every pixel a click can explain, those under the graph too.
    assert.match(await text('#strip'), /^Паскаль: условие компилируется, но в 2 точках Паскаль отвечает не так, как рисунок\.$/);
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

    // The task's link opens the task fresh, the answer nowhere in it.
    await (await page.$('#share')).tap();
    await page.waitForFunction(() => document.getElementById('coords').textContent.trim() !== '');
    const copied = await text('#coords') === 'Ссылка скопирована.'
      ? await page.evaluate(() => navigator.clipboard.readText())
      : await text('#coords');
    assert.equal(copied, `${base}index.html#task=${task.id}`);
    await page.goto('about:blank');
    await page.goto(copied, { waitUntil: 'load' });
    await waitBuilt();
    assert.equal(await page.$eval('#cond', (e) => e.value), '');
    assert.match(await text('#drill-verdict'), /[Зз]апишите условие/);
  });

  test("a teacher's task made in the page opens by its link, the answer not in plain sight", async () => {
    const answer = '(y>=x*x-2)and(y<=2)';
    await open(fragmentOf({ funcs: ['y=x*x-2', 'y=2'], cond: '', size: 300, range: 3 }));
    await page.$eval('#drill-panel', (d) => { d.open = true; });
    await page.$eval('#teacher', (d) => { d.open = true; });
    await page.type('#own-title', 'Между параболой и прямой');
    await page.type('#own-text', 'Запишите условие.');
    await page.type('#own-answer', answer);
    await (await page.$('#own-link')).tap();
    await page.waitForFunction(() => document.getElementById('own-result').textContent.includes('#taskfile='));
    const link = (await text('#own-result')).replace(/^[^h]*/, '');
    assert.ok(link.startsWith(`${base}index.html#taskfile=`), link);
    for (const plain of [answer, encodeURIComponent(answer), 'y<=2', 'y%3C%3D2']) {
      assert.ok(!link.includes(plain), `the link shows «${plain}»`);
    }

    await page.goto('about:blank');
    await page.goto(link, { waitUntil: 'load' });
    await waitBuilt();
    assert.match(await text('#drill-verdict'), /[Зз]апишите условие/);
    assert.equal(await page.$eval('#task', (s) => s.selectedOptions[0].textContent), 'Между параболой и прямой');
    assert.equal(await text('#task-text'), 'Запишите условие.');
    assert.equal(await page.$eval('#funcs', (e) => e.value), 'y=x*x-2\ny=2');
    assert.equal(await page.$eval('#cond', (e) => e.value), '');
    assert.equal(await page.$eval('#picture', (c) => c.width), 300);
    await page.type('#cond', '(y<=2)and(x*x-2<=y)');
    await (await page.$('#build')).tap();
    await waitBuilt();
    assert.equal(await text('#drill-verdict'), 'Верно!');
  });

  test('a task file opened from the device', async () => {
    const file = join(scratch, 'class-tasks.json');
    writeFileSync(file, JSON.stringify({
      version: 1,
      tasks: [{ id: 'band', title: 'Полоса', text: 'Полоса между прямыми.', funcs: ['y=1', 'y=-2'], range: 4, answer: '(y<=1)and(y>=-2)' }],
    }));
    await open('');
    await page.$eval('#drill-panel', (d) => { d.open = true; });
    await (await page.$('#task-file')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('task').value === 'band');
    await waitBuilt();
    assert.equal(await page.$eval('#funcs', (e) => e.value), 'y=1\ny=-2');
    assert.equal(await page.$eval('#task', (s) => s.value), 'band');
    assert.equal(await text('#scale-text'), '−4…4');

    writeFileSync(file, '{"version": 1, "id": "x"}');
    await (await page.$('#task-file')).uploadFile(file);
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    assert.match(await text('#message-text'), /class-tasks\.json/);
  });

  test('a task file is checked when it opens, by file and by link', async () => {
    const tasks = {
      version: 1,
      tasks: [{ id: 'disc', title: 'Круг', text: 'Круг.', funcs: ['y=2x'], range: 3, answer: 'x*x+y*y<=3' }],
    };
    const file = join(scratch, 'class-check.json');
    writeFileSync(file, JSON.stringify(tasks));
    await open('');
    await page.$eval('#drill-panel', (d) => { d.open = true; });
    await (await page.$('#task-file')).uploadFile(file);
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    const said = await text('#message-text');
    assert.match(said, /^Файл «class-check\.json» открыт, но в нём стоит исправить:\n\n/);
    assert.match(said, /«y=2x»/, 'the function line Pascal refuses');
    assert.match(said, /x\*x\+y\*y<=3|десятичн/, 'the boundary without a decimal point');
    assert.equal(await page.$eval('#task', (s) => s.value), 'disc', 'the task is open all the same');

    await open('#taskfile=' + Buffer.from(JSON.stringify(tasks)).toString('base64url'));
    assert.equal(await page.$eval('#message', (m) => m.hidden), false);
    assert.match(await text('#message-text'), /открыт, но в нём стоит исправить:\n\n.*«y=2x»/s);
  });

  test('an unknown task in the address says so and opens the worked example', async () => {
    await open('#task=no-such-task');
    assert.equal(await text('#message-text'), 'Задачи «no-such-task» нет в сборнике. Открыт пример.');
    assert.equal(await page.$eval('#cond', (e) => e.value), kWorkedCondition);
    await assertPictureIs(render({}), 'the worked example');
  });

  test('F1 opens the window\'s help, Esc closes it', async () => {
    await open('');
    await page.keyboard.press('F1');
    await page.waitForFunction(() => document.getElementById('help-frame').contentDocument?.body?.textContent.includes('Что это за задача?'));
    assert.equal(await page.$eval('#help', (d) => d.open), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#help', (d) => d.open), false);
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
    // What the program prints stays off the map until the table is checked.
    const printed = [0x90c8f0, 0xffe9a0, 0xe04040, 0xc8a0e0];
    const coloured = (id) => page.$eval(`#${id}`, (canvas, printed) => {
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] === 255 && printed.includes((data[i] << 16) | (data[i + 1] << 8) | data[i + 2])) ++n;
      }
      return n;
    }, printed);
    assert.equal(await coloured('exam-map'), 0, 'the map before the check');
    assert.equal(await coloured('overlay'), 0, 'the map on the picture before the check');
    assert.equal(await page.$$eval('#exam-legend li', (l) => l.length), 0);
    assert.equal(await page.$$eval('#exam-letters span', (l) => l.length), rows.length, 'the map in the panel has its letters');

    const all = rows.reduce((n, row) => n + row.length - 3, 0);
    await (await page.$('#exam-check')).tap();
    assert.equal(await text('#exam-verdict'), `Верно ${all - 1} из ${all}.`);
    assert.equal(await page.$eval('#exam-out-0', (s) => s.parentElement.className), 'wrong');
    assert.ok((await coloured('exam-map')) > 0, 'the map after the check shows what the program prints');
    assert.ok((await coloured('overlay')) > 0);
    assert.equal(await text('#strip'), `Верно ${all - 1} из ${all}.`);

    await page.select('#exam-out-0', first[first.length - 1]);
    await (await page.$('#exam-check')).tap();
    assert.equal(await text('#exam-verdict'), `Всё верно: ${all} из ${all}.`);

    // Esc closes the panel, and the picture is the condition's again.
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#exam-panel', (d) => d.open), false);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    assert.equal(await coloured('overlay'), 0);
  });

  test('«Показать таблицу» fills the table as the program does, and a proposed point is judged', async () => {
    await open('');
    await page.$eval('#exam-panel', (d) => { d.open = true; });
    const id = await page.$eval('#exam-task', (s) => s.options[1]?.value ?? '');
    await page.select('#exam-task', id);
    await page.waitForFunction(() => document.querySelectorAll('#exam-table select').length > 0, { timeout: 120_000 });
    await waitBuilt();
    const task = readdirSync(new URL('../../resources/tasks/', import.meta.url))
      .filter((f) => f.endsWith('.json'))
      .flatMap((f) => JSON.parse(readFileSync(new URL('../../resources/tasks/' + f, import.meta.url), 'utf8')).tasks)
      .find((t) => t.id === id);
    const programFile = join(scratch, 'shown.pas');
    writeFileSync(programFile, await page.$eval('#program', (e) => e.value));
    const args = ['table', '--range', String(task.range), '--target', task.answer];
    for (const f of task.funcs) args.push('--func', f);
    const rows = execFileSync(cli, [...args, programFile], { encoding: 'utf8' })
      .split('\n')
      .filter((l) => l && !l.startsWith('columns\t') && !l.startsWith('note\t'))
      .map((l) => l.split('\t'));

    assert.equal(await page.$eval('#exam-solution-wrap', (w) => w.hidden), true);
    assert.equal(await page.$$eval('#exam-legend li', (l) => l.length), 0);
    await (await page.$('#exam-show')).tap();
    assert.equal(await text('#exam-show'), 'Скрыть таблицу');
    assert.equal(await page.$eval('#exam-solution-wrap', (w) => w.hidden), false);
    const solution = await page.$$eval('#exam-solution tr', (trs) => trs.slice(1).map((tr) => Array.from(tr.children, (c) => c.textContent)));
    assert.deepEqual(solution, rows.map((r) => [r[0], ...r.slice(3, -1)]), 'the table of oblast-cli table');
    assert.ok(await page.$$eval('#exam-legend li', (l) => l.length) > 0, 'the map shows what the program prints');
    await (await page.$('#exam-show')).tap();
    assert.equal(await page.$eval('#exam-solution-wrap', (w) => w.hidden), true);

    // A point in a region the program handles wrongly fails it; one it handles rightly does not.
    const wrong = rows.find((r) => r.at(-1) === 'нет');
    const right = rows.find((r) => r.at(-1) === 'да');
    assert.ok(wrong && right, 'the bank\'s program errs in some region');
    for (const [row, fails] of [[wrong, true], [right, false]]) {
      await page.$eval('#exam-x', (e) => { e.value = ''; });
      await page.$eval('#exam-y', (e) => { e.value = ''; });
      await page.type('#exam-x', row[1].replace('.', ','));
      await page.type('#exam-y', row[2]);
      await (await page.$('#exam-point')).tap();
      assert.equal(await page.$eval('#exam-point-result', (p) => p.className), fails ? 'fails' : 'holds', row.join(' '));
      assert.notEqual(await text('#exam-point-result'), '');
    }
    await page.$eval('#exam-x', (e) => { e.value = 'один'; });
    await (await page.$('#exam-point')).tap();
    assert.equal(await text('#exam-point-result'), 'Введите два числа: x и y.');
    // Another task clears the point.
    await page.select('#exam-task', await page.$eval('#exam-task', (s) => s.options[2]?.value ?? ''));
    assert.equal(await page.$eval('#exam-x', (e) => e.value), '');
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

describe('what the page tells is true', () => {
  test('a click at a fractional offset explains the pixel clicked', async () => {
    await open('#func=&cond=y%3E%3D1&size=200&range=5');
    // The picture's top at a fractional offset, as a phone's font sizes put it.
    await page.$eval('header', (h) => { h.style.paddingTop = 'calc(0.5rem + 0.4px)'; });
    const box = await (await page.$('#picture')).boundingBox();
    assert.notEqual(box.y % 1, 0, 'the picture sits at a fractional offset');
    const scale = box.width / 200;
    for (const [column, row, words] of [[120, 80, 'x = 1, y = 1'], [100, 100, 'x = 0, y = 0'], [120, 79, 'x = 1, y = 1,05']]) {
      // Near the pixel's top edge: a whole-pixel reading of the click lands a row higher.
      const at = { x: box.x + (column + 0.5) * scale, y: box.y + (row + 0.1) * scale };
      await page.mouse.move(at.x, at.y);
      const hovered = await text('#coords');
      await page.mouse.click(at.x, at.y);
      await page.waitForFunction((w) => document.getElementById('explain').textContent.startsWith('Точка ' + w), {}, words);
      const [x, y] = words.replace('x = ', '').split(', y = ');
      // The picture leaves its boundary y = 1 white, as the program reads y >= 1.
      const belongs = row < 80 ? 'принадлежит' : 'не принадлежит';
      assert.equal(hovered, `x = ${x}  y = ${y}  — ${belongs}`, 'the coordinate line under the mouse');
      assert.equal(await text('#coords'), `x = ${x}  y = ${y}  — ${belongs}`, 'the coordinate line after the click');
      const own = (await text('#explain')).split('Как читает Паскаль')[0];
      assert.match(own, new RegExp(`Как читает программа.*Ответ: ${belongs}$`));
    }
  });

  test("the counterexample's point stands beside its ring", async () => {
    const tasks = { version: 1, tasks: [{ id: 'disc', title: 'Круг', text: 'Круг радиуса √3.', funcs: [], range: 3, answer: 'x*x+y*y<=3' }] };
    await open('#taskfile=' + Buffer.from(JSON.stringify(tasks)).toString('base64url'));
    await page.type('#cond', 'x*x+y*y<3');
    await (await page.$('#build')).tap();
    await waitBuilt();
    assert.match(await text('#drill-verdict'), /^Неверно: точка \(.*√3.*\) принадлежит области, а условие её не включает$/);
    const caption = await page.$eval('#mark-caption', (c) => ({
      hidden: c.hidden,
      text: c.textContent,
      box: c.getBoundingClientRect().toJSON(),
      picture: document.getElementById('picture').getBoundingClientRect().toJSON(),
    }));
    assert.equal(caption.hidden, false);
    assert.match(caption.text, /^\((0|−?√3 ≈ −?1,73); (0|−?√3 ≈ −?1,73)\)$/);
    assert.ok(caption.box.left >= caption.picture.left && caption.box.right <= caption.picture.right + 1, 'the caption stays on the picture');
    assert.ok(caption.box.top >= caption.picture.top && caption.box.bottom <= caption.picture.bottom + 1, 'the caption stays on the picture');
  });

  test('a failing function line names itself and no differences are counted', async () => {
    for (const [line, cond] of [['y=2x', 'y<2*x'], ['y=x^2', 'y>x*x']]) {
      await open(fragmentOf({ funcs: ['y=1', line], cond }));
      const strip = await text('#strip');
      assert.match(strip, new RegExp(`^Паскаль: функция «${line.replace(/[\^*]/g, '\\$&')}» \\(список функций, строка 2, столбец \\d+\\): `));
      assert.doesNotMatch(strip, /не так, как рисунок/);
      assert.match(strip, /Паскаль: условие компилируется, и Паскаль отвечает так же, как рисунок\.$/);
      // A click on the strip goes to the fault.
      await (await page.$('#strip')).click();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'funcs');
      assert.equal(await page.$eval('#funcs', (f) => f.value.slice(0, f.selectionStart).split('\n').length), 2);
    }
  });

  test('a condition Pascal refuses fades the picture behind the notice', async () => {
    const input = { funcs: ['y=x*x-2', 'y=x'], cond: 'y>=x*x-2 and y<=x', size: 200, range: 3 };
    await open(fragmentOf(input));
    await assertPictureIs(render(input), 'the picture under the notice');
    const notice = await page.$eval('#notice', (n) => ({
      hidden: n.hidden,
      text: n.textContent.trim(),
      background: getComputedStyle(n).backgroundColor,
      box: JSON.stringify(n.getBoundingClientRect()),
      stage: JSON.stringify(document.getElementById('picture').getBoundingClientRect()),
    }));
    assert.equal(notice.hidden, false);
    assert.match(notice.text, /^Паскаль не примет это условие, рисунок ничего не значит\.\nстрока 1, столбец \d+: /);
    assert.match(notice.background, /^rgba\(255, 255, 255, 0\.\d+\)$/);
    assert.equal(notice.box, notice.stage, 'the notice covers the picture');
    await open(fragmentOf({ ...input, cond: '(y>=x*x-2) and (y<=x)' }));
    assert.equal(await page.$eval('#notice', (n) => n.hidden), true);
  });

  test('opening «Программа» speaks of the program and clears the link note', async () => {
    await open('');
    await (await page.$('#share')).tap();
    await page.waitForFunction(() => document.getElementById('coords').textContent.trim() !== '');
    await (await page.$('#exam-panel summary')).tap();
    await page.waitForFunction(() => document.getElementById('strip').textContent.startsWith('Программа'));
    assert.equal(await text('#coords'), '');
    assert.equal(await text('#strip'), 'Программа: выберите задачу или впишите программу и нажмите «Карта и таблица».');
    await (await page.$('#exam-panel summary')).tap();
    await page.waitForFunction(() => document.getElementById('strip').textContent.startsWith('Паскаль'));
  });
});

describe("the condition in the student's language", () => {
  // The choice is remembered on the device: every test after these starts in Pascal again.
  after(() => open('#lang=pascal'));

  test('the strip, the notice and the picture of the answer speak of the chosen language', async () => {
    const cases = [
      // [language, condition, strip, legend of the answer's picture]
      ['python', '(y>x) and (y<2)', /^Python: условие компилируется, и Python отвечает так же, как рисунок\.$/, /^Ответ Python: серое — принадлежит; совпадает с рисунком\.$/],
      ['python', 'y>=x^2', /^Python: условие компилируется, но в \d+ точк\S+ Python остановится: .*TypeError/, /красное — Python остановится \(.*TypeError/],
      ['cpp', 'y<=1/2*x+1', /^C\+\+: условие компилируется, но в \d+ точк\S+ C\+\+ отвечает не так, как рисунок\. Почему: .*целочисленное деление/, /^Ответ C\+\+: серое — принадлежит, (синее — принадлежит только в C\+\+ \(\d+\), )?зелёное — только на рисунке \(\d+\)\.$/],
      ['pascal', '(y>x) and (y<2)', /^Паскаль: условие компилируется, и Паскаль отвечает так же, как рисунок\.$/, /^Ответ Паскаля: /],
    ];
    for (const [lang, cond, strip, legend] of cases) {
      await open(fragmentOf({ funcs: [], cond, size: 200, range: 3 }) + '&lang=' + lang);
      assert.equal(await page.$eval('#lang', (s) => s.value), lang);
      assert.match(await text('#strip'), strip, `${lang}: ${cond}`);
      await (await page.$('#pascal-view')).tap();
      assert.match(await text('#strip'), legend, `${lang}: ${cond}, F6`);
      await (await page.$('#pascal-view')).tap();
    }
    assert.equal(await text('#pascal-view'), 'Паскаль');
    await open(fragmentOf({ funcs: [], cond: 'x^2+y^2<=4' }) + '&lang=cpp');
    assert.equal(await text('#pascal-view'), 'C++');
    assert.equal(await page.$eval('#notice', (n) => n.hidden), false);
    assert.match(await text('#notice'), /^C\+\+ не примет это условие, рисунок ничего не значит\.\nстрока 1, столбец 2: .*\^ — это исключающее или/);
  });

  test('the choice is remembered and carried in the link', async () => {
    await open(fragmentOf({ funcs: [], cond: '0<=y<=x*x', range: 3 }));
    await page.select('#lang', 'python');
    await waitBuilt();
    assert.match(await page.evaluate(() => location.hash), /&lang=python$/);
    assert.match(await text('#strip'), /^Python: условие компилируется/);
    // Opened again without the key, the page keeps the language chosen on this device.
    await open(fragmentOf({ funcs: [], cond: '0<=y<=x*x', range: 3 }));
    assert.equal(await page.$eval('#lang', (s) => s.value), 'python');
    assert.match(await text('#strip'), /^Python: /);
  });

  test('a point explained and the drill verdict are the language\'s', async () => {
    await open(fragmentOf({ funcs: [], cond: 'y>=x^2', size: 200, range: 5 }) + '&lang=python');
    const box = await (await page.$('#picture')).boundingBox();
    // Pixel (120, 90): x = 1, y = 0.5.
    await page.mouse.click(box.x + 120.5 * (box.width / 200), box.y + 90.5 * (box.height / 200));
    await page.waitForFunction(() => document.getElementById('explain').textContent.includes('Как читает Python'));
    const explained = await text('#explain');
    assert.doesNotMatch(explained, /Паскаль/);
    assert.match(explained, /Как читает PythonОтвет: остановится: .*TypeError/);

    const task = JSON.parse(readFileSync(new URL('../../resources/tasks/' + readdirSync(new URL('../../resources/tasks/', import.meta.url)).filter((f) => f.endsWith('.json')).sort()[0], import.meta.url), 'utf8')).tasks[0];
    await open(`#task=${task.id}&lang=python`);
    await page.type('#cond', 'y>=x^2');
    // A verdict that takes a while is announced first, the picture already drawn.
    await page.evaluate(() => {
      const strip = document.getElementById('strip');
      window.stripSaid = [];
      new MutationObserver(() => window.stripSaid.push(strip.textContent)).observe(strip, { childList: true, characterData: true, subtree: true });
    });
    await (await page.$('#build')).tap();
    await waitBuilt();
    const said = await page.evaluate(() => window.stripSaid);
    assert.ok(said.includes('Проверяю…'), said.join(' | '));
    assert.match(said.at(-1), /^Неверно: /);
    assert.match(await text('#drill-verdict'), /^Неверно: в точке \(.*\) программа останавливается: .*TypeError/);
    assert.doesNotMatch(await text('#drill-verdict'), /ошибка 20\d/);
  });
});

describe("the exam in the student's language", () => {
  after(() => open('#lang=pascal'));

  // The page's exam panel opened on the first bank task that poses a program.
  async function openExam(fragment) {
    await open(fragment);
    await page.$eval('#exam-panel', (d) => { d.open = true; });
    await page.select('#exam-task', await page.$eval('#exam-task', (s) => s.options[1].value));
    await page.waitForFunction(() => document.querySelectorAll('#exam-table select').length > 0, { timeout: 120_000 });
    await waitBuilt();
  }
  // oblast-cli table of a program text in a language, with the task's answer as the target.
  function cliTable(program, file, lang, task) {
    writeFileSync(join(scratch, file), program);
    const args = ['table', '--lang', lang, '--range', String(task.range), '--target', task.answer];
    for (const f of task.funcs) args.push('--func', f);
    const lines = execFileSync(cli, [...args, join(scratch, file)], { encoding: 'utf8' }).split('\n');
    return {
      columns: lines[0].split('\t').slice(1),
      rows: lines.slice(1).filter((l) => l && !l.startsWith('note\t')).map((l) => l.split('\t')),
    };
  }
  const bankTask = (id) =>
    readdirSync(new URL('../../resources/tasks/', import.meta.url))
      .filter((f) => f.endsWith('.json'))
      .flatMap((f) => JSON.parse(readFileSync(new URL('../../resources/tasks/' + f, import.meta.url), 'utf8')).tasks)
      .find((t) => t.id === id);

  test("a bank task's program, its table, a proposed point and a slip are the language's", async () => {
    const cases = [
      // [language, file, the program as the language writes it, a slip typed into it, what is said of it]
      ['python', 'shown.py', /input\(\)[\s\S]*\bif .*:\n[\s\S]*print\('/, (p) => p.replace(/^(\s*if .*):$/m, '$1'),
        /^Программа не компилируется: строка \d+, столбец \d+: \S/],
      ['cpp', 'shown.cpp', /cin >> x[\s\S]*\bif \(/, (p) => p.replace('if (', 'if (x^2 > 0 && '),
        /^Программа не компилируется: строка \d+, столбец \d+: .*\^ — это исключающее или/],
    ];
    for (const [lang, file, written, slip, said] of cases) {
      await openExam('#lang=' + lang);
      const id = await page.$eval('#exam-task', (s) => s.value);
      const program = await page.$eval('#program', (e) => e.value);
      assert.match(program, written, lang);
      assert.doesNotMatch(program, /\b(begin|readln|then)\b/, lang);
      // The table's headings quote the conditions as the language writes them; what the program
      // prints in each region is what it prints run in the language.
      const key = cliTable(program, file, lang, bankTask(id));
      const headings = await page.$$eval('#exam-table tr:first-child th', (t) => t.map((e) => e.textContent));
      assert.deepEqual(headings, ['Область', ...key.columns.slice(0, -1)], lang);
      await (await page.$('#exam-show')).tap();
      const solution = await page.$$eval('#exam-solution tr', (trs) => trs.slice(1).map((tr) => Array.from(tr.children, (c) => c.textContent)));
      assert.deepEqual(solution, key.rows.map((r) => [r[0], ...r.slice(3, -1)]), lang);
      // A point in a region the program handles wrongly fails it.
      const wrong = key.rows.find((r) => r.at(-1) === 'нет');
      await page.type('#exam-x', wrong[1]);
      await page.type('#exam-y', wrong[2]);
      await (await page.$('#exam-point')).tap();
      assert.equal(await page.$eval('#exam-point-result', (p) => p.className), 'fails', `${lang}: ${await text('#exam-point-result')}`);
      // A slip: the language's own advice, at its place; a tap there puts the caret on it.
      await page.$eval('#program', (e, text) => { e.value = text; }, slip(program));
      await (await page.$('#exam-run')).tap();
      const message = await text('#exam-verdict');
      assert.match(message, said, lang);
      const lines = program.split('\n');
      const slipLine = slip(program).split('\n').findIndex((l, i) => l !== lines[i]) + 1;
      assert.equal(Number(message.match(/строка (\d+)/)[1]), slipLine, `${lang}: the slip's line`);
      await (await page.$('#exam-verdict')).tap();
      const caretLine = await page.$eval('#program', (e) => e.value.slice(0, e.selectionStart).split('\n').length);
      assert.equal(caretLine, slipLine, lang);
    }
  });

  test('another language shows the task in it and keeps what the student typed', async () => {
    await openExam('#lang=pascal');
    const pascal = await page.$eval('#program', (e) => e.value);
    const fixed = pascal.replace(/\bend\.\s*$/, '  { исправлено }\nend.');
    await page.$eval('#program', (e, text) => { e.value = text; }, fixed);
    await page.select('#exam-cell-0-0', await page.$eval('#exam-cell-0-0', (s) => s.options[1].value));
    const choice = await page.$eval('#exam-cell-0-0', (s) => s.value);

    await page.select('#lang', 'python');
    await waitBuilt();
    assert.match(await page.$eval('#program', (e) => e.value), /input\(\)/);
    assert.equal(await page.$eval('#exam-cell-0-0', (s) => s.value), choice, 'the table keeps its choices');
    await page.select('#lang', 'pascal');
    await waitBuilt();
    assert.equal(await page.$eval('#program', (e) => e.value), fixed);
  });
});

describe('the worksheet', () => {
  // The region's paths of a worksheet SVG: [fill, stroke, stroke-width, d] of each <path>.
  const paths = (svg) =>
    [...svg.matchAll(/<g fill="([^"]*)" stroke="([^"]*)"(?: stroke-width="([^"]*)")?[^>]*>\s*<path d="([^"]*)"/g)].map((m) => m.slice(1));
  const hatchOf = (svg) => paths(svg).find(([, stroke, width]) => stroke === '#303030' && width === '0.6');
  const greyOf = (svg) => paths(svg).find(([fill]) => fill === '#c8c8c8');

  // What «Лист (SVG)» downloads: the file's name and text.
  const download = () =>
    page.evaluate(() => new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        void fetch(this.href).then((r) => r.text()).then((text) => resolve({ name: this.download, text }));
      };
      document.getElementById('sheet-svg').click();
    }));

  async function startFirstTask() {
    await open('');
    await page.$eval('#drill-panel', (d) => { d.open = true; });
    await (await page.$('#task-next')).tap();
    await waitBuilt();
    return page.$eval('#task', (s) => s.value);
  }

  test('«Лист (SVG)» downloads the picture as the command line writes it; a task with its region hatched', async () => {
    await open('');
    const free = await download();
    assert.equal(free.name, 'oblast.svg');
    assert.match(free.text, /^<\?xml[^>]*>\s*<svg [^>]*viewBox="0 0 200 200"/);
    assert.equal(hatchOf(free.text), undefined, 'no hatching outside a task');
    // The region traced by the same core as the command line's, point for point.
    const file = join(scratch, 'sheet.svg');
    execFileSync(cli, ['render', '--out', file]);
    assert.ok(greyOf(free.text), 'the region filled grey');
    assert.equal(greyOf(free.text)[3], greyOf(readFileSync(file, 'utf8'))[3]);
    for (const label of ['y=2-x*x', 'y=x', 'x=0.5-y']) assert.ok(free.text.includes(`>${label}</text>`), label);

    const id = await startFirstTask();
    const sheet = await download();
    assert.equal(sheet.name, `oblast-${id}.svg`);
    assert.equal(greyOf(sheet.text), undefined);
    const hatch = hatchOf(sheet.text);
    assert.ok(hatch && (hatch[3].match(/M/g) ?? []).length >= 8, 'the answer region hatched');
  });

  test('print shows the vector sheet and the task, nothing of the interface', async () => {
    await startFirstTask();
    const taskText = await text('#task-text');
    await page.emulateMediaType('print');
    try {
      await page.waitForSelector('#print-sheet svg');
      const shown = await page.evaluate(() =>
        ['print-sheet', 'print-task', 'picture', 'overlay', 'funcs', 'cond', 'strip', 'build', 'live', 'sheet-svg', 'drill-panel', 'explain-panel', 'coords']
          .filter((id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return box.width > 0 && box.height > 0;
          }));
      assert.deepEqual(shown, ['print-sheet', 'print-task']);
      assert.equal(await text('#print-task'), taskText);
      assert.ok(hatchOf(await page.$eval('#print-sheet', (e) => e.innerHTML)), 'the sheet hatched');
      assert.ok(await page.$eval('header', (h) => h.getBoundingClientRect().height === 0));
    } finally {
      await page.emulateMediaType(null);
    }
  });

  test('«Живой» builds after a pause in typing, only when on, and is remembered', async () => {
    const input = { funcs: ['y=x*x'], size: 200, range: 3 };
    await open(fragmentOf({ ...input, cond: 'y>x*x' }));
    assert.equal(await page.$eval('#live', (b) => b.checked), false, 'off at first');
    await page.evaluate(() => {
      window.builds = 0;
      new MutationObserver(() => { if (document.body.dataset.state === 'building') ++window.builds; })
        .observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    const typeCondition = async (cond) => {
      await page.click('#cond', { clickCount: 3 });
      await page.keyboard.press('Backspace');
      await page.keyboard.type(cond);
      await new Promise((resolve) => setTimeout(resolve, 800));
    };
    try {
      await typeCondition('y<2');
      assert.equal(await page.evaluate(() => window.builds), 0, 'off: typing builds nothing');
      await page.click('#live');
      await typeCondition('(y>x*x)and(y<2)');
      await waitBuilt();
      assert.equal(await page.evaluate(() => window.builds), 1, 'on: one build after the pause');
      await assertPictureIs(render({ ...input, cond: '(y>x*x)and(y<2)' }), 'the live picture');
      await page.reload({ waitUntil: 'load' });
      await waitBuilt();
      assert.equal(await page.$eval('#live', (b) => b.checked), true, 'remembered');
    } finally {
      await page.evaluate(() => localStorage.removeItem('oblast.live'));
    }
  });
});

describe('on a phone', () => {
  before(() => page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }));
  after(() => page.setViewport({ width: 1200, height: 900, hasTouch: true }));

  test('the picture is as wide as the screen; a tap marks the point and explains it in view', async () => {
    await open(fragmentOf({ size: 200 }));
    const box = await (await page.$('#picture')).boundingBox();
    assert.ok(box.width >= 360 && box.width <= 400, `the picture is ${box.width} px wide`);
    assert.equal(await page.$eval('#picture', (c) => c.width), 200);
    assert.equal(await page.$eval('#marks', (c) => c.width), Math.round(box.width * 2), 'marks drawn at the pixel ratio');
    // Pixel (120, 90): x = 1, y = 0.5.
    await page.touchscreen.tap(box.x + 120.5 * (box.width / 200), box.y + 90.5 * (box.width / 200));
    await page.waitForFunction(() => document.getElementById('explain').textContent.includes('Точка'));
    assert.match(await text('#explain'), /^Точка x = 1, y = 0,5/);
    assert.match(await text('#coords'), /^x = 1 {2}y = 0,5 {2}— (не )?принадлежит$/);
    const title = await page.$eval('#explain p', (p) => JSON.stringify(p.getBoundingClientRect()));
    const { top, bottom } = JSON.parse(title);
    assert.ok(top >= 0 && bottom <= 844, `the explanation starts in view (${top}…${bottom})`);
    // The mark: coloured pixels of the marks layer around the point.
    const marked = await page.$eval('#marks', (c) => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 0) ++n;
      return n;
    });
    assert.ok(marked > 0, 'the point is marked');
  });

  test('touch targets are at least 44 px tall', async () => {
    await open('');
    await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
    const small = await page.$$eval('button, select, summary, input[type=range], fieldset.size label', (all) =>
      all
        .filter((e) => e.getBoundingClientRect().width > 0 && !e.closest('dialog'))
        .filter((e) => e.getBoundingClientRect().height < 44)
        .map((e) => `${e.tagName.toLowerCase()}#${e.id} ${e.getBoundingClientRect().height}`));
    assert.deepEqual(small, []);
  });

  test('320 px wide: no horizontal scroll, long messages wrap, the exam table fits', async () => {
    await page.setViewport({ width: 320, height: 700, hasTouch: true, isMobile: true });
    try {
      const long = 'y=' + Array.from({ length: 60 }, (_, i) => `x*${i}`).join('+') + '+';
      await open(fragmentOf({ funcs: [long], cond: 'y>0' }));
      assert.equal(await page.$eval('#message', (m) => m.hidden), false);
      await page.$eval('#exam-panel', (d) => { d.open = true; });
      const id = await page.$eval('#exam-task', (s) => s.options[1].value);
      await page.select('#exam-task', id);
      await page.waitForFunction(() => document.querySelectorAll('#exam-table select').length > 0, { timeout: 120_000 });
      await waitBuilt();
      const widths = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        table: document.getElementById('exam-table').getBoundingClientRect().right,
      }));
      assert.ok(widths.page <= 320, `the page is ${widths.page} px wide`);
      assert.ok(widths.table <= 320, `the exam table ends at ${widths.table} px`);
    } finally {
      await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    }
  });
});

describe('at a desk', () => {
  test('the wheel over the picture is the scale', async () => {
    await page.setViewport({ width: 1280, height: 900 });
    await open(fragmentOf({ size: 200, range: 5 }));
    const box = await (await page.$('#picture')).boundingBox();
    await page.mouse.move(box.x + 50, box.y + 50);
    await page.mouse.wheel({ deltaY: -100 });
    await page.waitForFunction(() => location.hash.includes('range=4'));
    await waitBuilt();
    assert.equal(await text('#scale-text'), '−4…4');
    await assertPictureIs(render({ size: 200, range: 4 }), 'after a notch of the wheel');
  });

  test('the Build button stays put whatever the strip says', async () => {
    await page.setViewport({ width: 1280, height: 900 });
    await open('');
    const before = await page.$eval('#build', (b) => JSON.stringify(b.getBoundingClientRect()));
    await open(fragmentOf({ funcs: ['y=1/x'], cond: '(y<=1/x)and(x>-3)or(y>2)and(y<1/x)or(y<-4)' }));
    const longer = await text('#strip');
    assert.ok(longer.length > 60, longer);
    assert.equal(await page.$eval('#build', (b) => JSON.stringify(b.getBoundingClientRect())), before);
  });
});

describe('size and speed', () => {
  test('the first visit transfers the site once, the module compressed, and asks nothing outside it', async () => {
    // A fresh profile: nothing cached, no service worker yet.
    const context = await browser.createBrowserContext();
    try {
      const fresh = await context.newPage();
      served.length = 0;
      await fresh.goto(`${base}index.html`, { waitUntil: 'load' });
      await fresh.waitForFunction(() => document.body.dataset.state === 'built', { timeout: 120_000 });
      await fresh.evaluate(() => navigator.serviceWorker.ready);
      const times = {};
      let total = 0;
      for (const [path, bytes] of served) {
        times[path] = (times[path] ?? 0) + 1;
        total += bytes;
      }
      // The worker's own script is the browser's to check again (1 kB): every other file once.
      const twice = Object.entries(times).filter(([path, n]) => n > 1 && path !== '/sw.js');
      assert.deepEqual(twice, [], 'no file is fetched twice');
      const plain = readdirSync(site).filter((f) => !/\.(br|gz)$/.test(f));
      assert.deepEqual(Object.keys(times).map((p) => p.slice(1)).sort(), plain.sort(), 'every file once: the worker caches the whole site');
      const wasm = served.find(([p]) => p === '/oblast_core.wasm')[1];
      assert.equal(wasm, statSync(join(site, 'oblast_core.wasm.br')).size, 'the module travels as its .br copy');
      console.log(`browser round: a first visit transfers ${total} bytes (${(total / 1048576).toFixed(2)} MB); ` +
        `oblast_core.wasm ${statSync(join(site, 'oblast_core.wasm')).size} bytes, ${wasm} as .br, ` +
        `${statSync(join(site, 'oblast_core.wasm.gz')).size} as .gz`);
      assert.ok(total < 2 * 1048576, `the first visit transfers ${total} bytes`);
      assert.deepEqual(outside, []);
    } finally {
      await context.close();
    }
  });

  test('while the core loads the fields are read-only and say «Загрузка…»', async () => {
    const context = await browser.createBrowserContext();
    try {
      const slow = await context.newPage();
      const client = await slow.createCDPSession();
      await client.send('Network.enable');
      // A slow line: the module takes seconds to come.
      await client.send('Network.emulateNetworkConditions', { offline: false, latency: 50, downloadThroughput: 60_000, uploadThroughput: 60_000 });
      await slow.goto(`${base}index.html`, { waitUntil: 'domcontentloaded' });
      const loading = await slow.evaluate(() => ({
        state: document.body.dataset.state,
        fields: ['funcs', 'cond'].map((id) => [document.getElementById(id).readOnly, document.getElementById(id).placeholder]),
      }));
      assert.equal(loading.state, 'loading');
      assert.deepEqual(loading.fields, [[true, 'Загрузка…'], [true, 'Загрузка…']]);
      await slow.type('#cond', 'y>0');
      assert.equal(await slow.$eval('#cond', (e) => e.value), '');
      await client.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await slow.waitForFunction(() => document.body.dataset.state === 'built', { timeout: 120_000 });
      assert.deepEqual(await slow.$eval('#cond', (e) => [e.readOnly, e.value]), [false, kWorkedCondition]);
    } finally {
      await context.close();
    }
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
    console.log(`browser round: median of 20 builds of the worked example at 400: ${median.page.toFixed(1)} ms ` +
      `through the core as the page builds (performance.now()), ${median.pass.toFixed(1)} ms the build pass alone`);
    assert.ok(median.page > 0 && median.pass > 0);
  });
});
