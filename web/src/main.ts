// The page: the window's inputs and picture over the WebAssembly core. The picture canvas holds
// exactly the build pass's pixels; everything drawn over it (the drill's hatching and tints, the
// picture of Pascal's answer, the exam's letters) lives in layers above it.

import { BankTask, Core, ExamResult, ExamTask, Explained, Judgement, loadCore } from './core';
import { ExamProgram, choicesIn, putChoices } from './exam';
import { wireLive, wireSheet } from './sheet';
import { Fragment, Language, formatFragment, isLanguage, kRanges, kSizes, nearestRange, packText, parseFragment, unpackText } from './fragment';

const $ = <T extends HTMLElement>(id: string): T => {
  const element = document.getElementById(id);
  if (!element) throw new Error('missing #' + id);
  return element as T;
};

const picture = $<HTMLCanvasElement>('picture');
const overlay = $<HTMLCanvasElement>('overlay');
const marks = $<HTMLCanvasElement>('marks');
const letters = $<HTMLDivElement>('letters');
const notice = $<HTMLDivElement>('notice');
const stage = $<HTMLDivElement>('stage');
const strip = $<HTMLDivElement>('strip');
const coords = $<HTMLDivElement>('coords');
const message = $<HTMLDivElement>('message');
const messageText = $<HTMLParagraphElement>('message-text');
const funcsField = $<HTMLTextAreaElement>('funcs');
const condField = $<HTMLTextAreaElement>('cond');
const scale = $<HTMLInputElement>('scale');
const scaleText = $<HTMLOutputElement>('scale-text');
const pascalButton = $<HTMLButtonElement>('pascal-view');
const langSelect = $<HTMLSelectElement>('lang');
const markCaption = $<HTMLSpanElement>('mark-caption');
const taskSelect = $<HTMLSelectElement>('task');
const taskText = $<HTMLParagraphElement>('task-text');
const taskAnswer = $<HTMLButtonElement>('task-answer');
const taskLeave = $<HTMLButtonElement>('task-leave');
const drillVerdict = $<HTMLParagraphElement>('drill-verdict');
const examTaskSelect = $<HTMLSelectElement>('exam-task');
const programField = $<HTMLTextAreaElement>('program');
const examCheck = $<HTMLButtonElement>('exam-check');
const examShow = $<HTMLButtonElement>('exam-show');
const examSolution = $<HTMLTableElement>('exam-solution');
const examVerdict = $<HTMLParagraphElement>('exam-verdict');
const examMap = $<HTMLCanvasElement>('exam-map');
const examLetters = $<HTMLDivElement>('exam-letters');
const examPanel = $<HTMLDetailsElement>('exam-panel');
const examLegend = $<HTMLUListElement>('exam-legend');
const examTable = $<HTMLTableElement>('exam-table');
const explainPanel = $<HTMLDetailsElement>('explain-panel');
const explainBox = $<HTMLDivElement>('explain');

let core: Core;
// The bank's tasks, a teacher's own (from a file or a link) first.
let bank: BankTask[] = [];
// The teacher's task file as its link carries it (empty: none).
let ownPacked = '';
let ownIds = new Set<string>();
let task: BankTask | null = null;
let judgement: Judgement | null = null;
let pascalView = false;
let builtSize = 0;
let examResult: ExamResult | null = null;
// The exam's map shows what the program prints once the student's table is checked.
let examChecked = false;
// The task's program in the chosen language, and what the student typed in each.
let examProgram: ExamProgram | null = null;
// The language the exam's table was made for.
let examLanguage: Language = 'pascal';
// The pixel last explained, marked on the picture until the next build.
let explained: [number, number] | null = null;
// Builds asked for while one runs are folded into one more.
let building = false;
// The function lines and the condition of the picture shown.
let builtTexts = '';
const fieldTexts = (): string => funcsField.value + '\0' + condField.value;
let buildAgain = false;
// Words for the next build's message, beside the build's own boxes.
let notes: string[] = [];
const help = $<HTMLDialogElement>('help');

// The condition's language, remembered on the device.
const kLanguageKey = 'oblast.lang';
function language(): Language {
  return isLanguage(langSelect.value) ? langSelect.value : 'pascal';
}
function setLanguage(lang: Language): void {
  langSelect.value = lang;
  examProgram?.switchTo(lang);
  try {
    localStorage.setItem(kLanguageKey, lang);
  } catch {
    // A browser that keeps nothing: the choice lasts this visit.
  }
}
function rememberedLanguage(): Language {
  try {
    const kept = localStorage.getItem(kLanguageKey);
    return isLanguage(kept) ? kept : 'pascal';
  } catch {
    return 'pascal';
  }
}

function setState(state: 'loading' | 'building' | 'built'): void {
  document.body.dataset.state = state;
}

function sizeItem(): number {
  const checked = document.querySelector<HTMLInputElement>('input[name=size]:checked');
  const index = kSizes.indexOf(Number(checked?.value ?? 200) as (typeof kSizes)[number]);
  return index < 0 ? 1 : index;
}
function setSize(size: number): void {
  for (const radio of document.querySelectorAll<HTMLInputElement>('input[name=size]')) {
    radio.checked = Number(radio.value) === size;
  }
}
function range(): number {
  return kRanges[Number(scale.value)];
}
function setRange(r: number): void {
  scale.value = String(kRanges.indexOf(nearestRange(r) as (typeof kRanges)[number]));
  showRange();
}
function showRange(): void {
  scaleText.value = `−${range()}…${range()}`;
}

// "0,75", "−1,25": a Russian reader's numbers.
function russian(value: number, digits = 3): string {
  const text = Number(value.toFixed(digits)).toString().replace('.', ',');
  return text.startsWith('-') ? '−' + text.slice(1) : text;
}

function showMessages(texts: string[]): void {
  if (texts.length === 0) {
    message.hidden = true;
    return;
  }
  messageText.textContent = texts.join('\n');
  message.hidden = false;
}

function putPixels(canvas: HTMLCanvasElement, bytes: Uint8Array, size: number): void {
  canvas.width = size;
  canvas.height = size;
  const context = canvas.getContext('2d');
  if (!context || bytes.length !== size * size * 4) return;
  const image = new ImageData(new Uint8ClampedArray(bytes), size, size);
  context.putImageData(image, 0, 0);
}

// A ring with four ticks around (x, y), in CSS pixels: `cssPixel` is one CSS pixel in the
// context's units.
function drawMark(context: CanvasRenderingContext2D, x: number, y: number, cssPixel: number, colour: string): void {
  context.save();
  context.translate(x, y);
  context.scale(cssPixel, cssPixel);
  context.strokeStyle = '#ffffff';
  context.lineWidth = 4;
  context.beginPath();
  context.arc(0, 0, 6, 0, 2 * Math.PI);
  context.stroke();
  context.strokeStyle = colour;
  context.lineWidth = 2;
  context.beginPath();
  context.arc(0, 0, 6, 0, 2 * Math.PI);
  for (const [dx, dy, ex, ey] of [[-10, 0, -4, 0], [4, 0, 10, 0], [0, -10, 0, -4], [0, 4, 0, 10]]) {
    context.moveTo(dx, dy);
    context.lineTo(ex, ey);
  }
  context.stroke();
  context.restore();
}

// The counterexample's point beside its ring: on its right where there is room, else on its left,
// and never past the picture's edges.
function placeCaption(text: string, x: number, y: number): void {
  markCaption.hidden = false;
  markCaption.textContent = text;
  const shown = picture.getBoundingClientRect().width || builtSize;
  const k = shown / builtSize;
  const width = markCaption.offsetWidth;
  const height = markCaption.offsetHeight;
  const gap = 12;
  let left = x * k + gap;
  if (left + width > shown) left = x * k - gap - width;
  left = Math.max(0, Math.min(shown - width, left));
  const top = Math.max(0, Math.min(shown - height, y * k - height / 2));
  markCaption.style.left = `${left}px`;
  markCaption.style.top = `${top}px`;
}

// The marks (the drill's counterexample, the point explained) on their own layer, drawn at the
// device's pixel ratio over the picture as it is shown, in the picture's pixel coordinates.
function drawMarks(): void {
  const ratio = window.devicePixelRatio || 1;
  const shown = picture.getBoundingClientRect().width || builtSize;
  const side = Math.max(1, Math.round(shown * ratio));
  if (marks.width !== side) {
    marks.width = side;
    marks.height = side;
  }
  const context = marks.getContext('2d');
  if (!context || !builtSize) return;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, side, side);
  markCaption.hidden = true;
  const k = side / builtSize;
  context.setTransform(k, 0, 0, k, 0, 0);
  const cssPixel = ratio / k;
  if (task && judgement?.kind === 'wrong' && judgement.markX !== undefined && judgement.markY !== undefined && !pascalView) {
    drawMark(context, judgement.markX, judgement.markY, cssPixel, '#e00000');
    if (judgement.caption) placeCaption(judgement.caption, judgement.markX, judgement.markY);
  }
  if (explained) drawMark(context, explained[0] + 0.5, explained[1] + 0.5, cssPixel, '#0050e0');
}

// Everything above the picture: Pascal's answer in its place, or the drill's layer.
function drawOverlay(): void {
  const size = builtSize;
  overlay.width = size;
  overlay.height = size;
  const context = overlay.getContext('2d');
  if (!context) return;
  context.clearRect(0, 0, size, size);
  letters.replaceChildren();
  if (pascalView) {
    putPixels(overlay, core.pascalPixels(), size);
    const ringed = overlay.getContext('2d');
    for (const ring of core.pascalVerdict().rings) {
      if (!ringed) break;
      ringed.strokeStyle = '#' + ring.colour.toString(16).padStart(6, '0');
      ringed.lineWidth = 2;
      ringed.beginPath();
      ringed.arc(ring.column, ring.row, 5, 0, 2 * Math.PI);
      ringed.stroke();
    }
    return;
  }
  if (examResult && examResult.ok && examPanel.open) {
    putPixels(overlay, core.examPixels(), size);
    placeLetters(letters, examResult, size);
    return;
  }
  if (task) {
    const layer = core.overlayPixels();
    if (layer.length === size * size * 4) {
      const scratch = document.createElement('canvas');
      putPixels(scratch, layer, size);
      context.drawImage(scratch, 0, 0);
    }
  }
}

// The regions' letters over a map, placed in percent of its side.
function placeLetters(box: HTMLDivElement, result: ExamResult, size: number): void {
  box.replaceChildren(
    ...result.letters.map((l) => {
      const span = document.createElement('span');
      span.textContent = l.letter;
      span.style.left = `${(100 * l.column) / size}%`;
      span.style.top = `${(100 * l.row) / size}%`;
      span.style.fontSize = `${Math.max(12, size / 22)}px`;
      return span;
    }),
  );
}

// Pascal refuses the condition: the picture fades behind its words, as the window shows it.
function showNotice(): void {
  const text = core.pascalVerdict().notice;
  const mapShown = examResult?.ok && examPanel.open && !pascalView;
  notice.hidden = !text || !!mapShown;
  $<HTMLParagraphElement>('notice-text').textContent = text ?? '';
}

function redraw(): void {
  drawOverlay();
  drawMarks();
  showNotice();
  updateStrip();
}

function updateStrip(): void {
  const verdict = core.pascalVerdict();
  pascalButton.textContent = verdict.language;
  pascalButton.title = `Ответ настоящей программы (${verdict.language}, F6)`;
  strip.classList.toggle('fault', verdict.line !== undefined);
  if (examPanel.open && !pascalView) {
    // The exam's map is on the picture: the strip speaks of the program.
    strip.classList.remove('fault');
    strip.textContent = examResult ? examVerdict.textContent ?? '' : 'Программа: выберите задачу или впишите программу и нажмите «Карта и таблица».';
  } else if (task && judgement && judgement.kind !== 'none') {
    strip.textContent = judgement.text;
  } else if (pascalView) {
    strip.textContent = verdict.legend;
  } else {
    strip.textContent = verdict.text;
  }
}

// The caret at a line and column (1-based, in characters) of a text field.
function putCaret(field: HTMLTextAreaElement, line: number, column: number): void {
  const lines = field.value.split('\n');
  let offset = 0;
  for (let i = 0; i < Math.min(line - 1, lines.length - 1); ++i) offset += lines[i].length + 1;
  const text = lines[Math.min(line - 1, lines.length - 1)] ?? '';
  // Columns count characters; the field counts UTF-16 units.
  let units = 0;
  for (let c = 1; c < column && units < text.length; ++c) {
    units += text.codePointAt(units)! > 0xffff ? 2 : 1;
  }
  field.focus();
  field.setSelectionRange(offset + units, offset + units);
}

function currentFragment(): Fragment {
  return {
    taskfile: task && ownIds.has(task.id) ? ownPacked : undefined,
    task: task?.id,
    funcs: funcsField.value === '' ? [] : funcsField.value.split('\n'),
    cond: condField.value,
    size: kSizes[sizeItem()],
    range: range(),
    view: pascalView ? 'pascal' : undefined,
    lang: language(),
  };
}

// The address always holds the task as shown, so that it can be shared; replacing it this way
// raises no hashchange.
function writeFragment(): void {
  const hash = formatFragment(currentFragment());
  if (location.hash !== hash) history.replaceState(null, '', hash);
}

const nextFrame = (): Promise<void> =>
  new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function build(): Promise<void> {
  if (building) {
    buildAgain = true;
    return;
  }
  building = true;
  setState('building');
  await nextFrame();
  try {
    do {
      buildAgain = false;
      await runBuild();
    } while (buildAgain);
  } finally {
    building = false;
    setState('built');
  }
}

async function runBuild(): Promise<void> {
  let messages: string[];
  builtTexts = fieldTexts();
  try {
    const result = core.build(funcsField.value, condField.value, sizeItem(), Number(scale.value) - 4, language());
    messages = result.messages;
    builtSize = result.size;
  } catch (error) {
    messages = ['Внутренняя ошибка: ' + String(error)];
  }
  putPixels(picture, core.pixels(), builtSize);
  stage.style.setProperty('--field', String(builtSize));
  $<HTMLDivElement>('exam-panel').style.setProperty('--field', String(builtSize));
  explained = null;
  judgement = null;
  if (task) {
    // A verdict may take a while: the picture and «Проверяю…» are painted before it is judged.
    drillVerdict.textContent = 'Проверяю…';
    drillVerdict.className = '';
    redraw();
    strip.classList.remove('fault');
    strip.textContent = 'Проверяю…';
    await nextFrame();
    // The task may have been left meanwhile.
    judgement = task ? core.judgeTask(task.id) : null;
  }
  if (task && judgement) {
    drillVerdict.textContent = judgement.text;
    drillVerdict.className = judgement.kind === 'correct' ? 'correct' : judgement.kind === 'wrong' || judgement.kind === 'error' ? 'wrong' : '';
    if (judgement.kind === 'wrong' || judgement.kind === 'error') taskAnswer.disabled = false;
  }
  if (examResult) runExam(false);
  showMessages([...notes, ...messages]);
  notes = [];
  redraw();
  writeFragment();
}

// ---- The drill ----

function fillTasks(own: BankTask[] = []): void {
  bank = [...own, ...core.bankTasks()];
  taskSelect.replaceChildren(
    ...bank.map((t) => {
      const option = document.createElement('option');
      option.value = t.id;
      option.textContent = t.title;
      return option;
    }),
  );
  showTaskText();
}
function showTaskText(): void {
  const t = bank.find((b) => b.id === taskSelect.value);
  taskText.textContent = t ? t.text : '';
}

function startTask(id: string, condition = ''): boolean {
  const t = bank.find((b) => b.id === id);
  if (!t) return false;
  task = t;
  taskSelect.value = t.id;
  showTaskText();
  $<HTMLDetailsElement>('drill-panel').open = true;
  funcsField.value = t.funcs.join('\n');
  condField.value = condition;
  setSize(t.size);
  setRange(t.range);
  taskAnswer.disabled = true;
  taskLeave.disabled = false;
  drillVerdict.textContent = `Задача «${t.title}»: запишите условие и нажмите «Построить»`;
  drillVerdict.className = '';
  $<HTMLParagraphElement>('print-task').textContent = t.text;
  return true;
}

function leaveTask(): void {
  task = null;
  judgement = null;
  taskAnswer.disabled = true;
  taskLeave.disabled = true;
  drillVerdict.textContent = '';
  $<HTMLParagraphElement>('print-task').textContent = '';
  redraw();
  writeFragment();
}

// ---- The exam's program ----

let examTasks: ExamTask[] = [];
function fillExamTasks(): void {
  examTasks = core.examTasks('pascal');
  examProgram = new ExamProgram(core, programField, language());
  const own = document.createElement('option');
  own.value = '';
  own.textContent = 'Своя программа';
  examTaskSelect.replaceChildren(
    own,
    ...examTasks.map((t) => {
      const option = document.createElement('option');
      option.value = t.id;
      option.textContent = t.title;
      return option;
    }),
  );
}

function chooseExamTask(): void {
  const t = examTasks.find((e) => e.id === examTaskSelect.value);
  core.setExamTask(t ? t.id : '');
  // A point proposed for another program says nothing of this one.
  $<HTMLInputElement>('exam-x').value = '';
  $<HTMLInputElement>('exam-y').value = '';
  $<HTMLParagraphElement>('exam-point-result').textContent = '';
  examProgram?.pose(t ? t.id : '', language());
  if (!t) return;
  const b = bank.find((x) => x.id === t.id);
  if (b) {
    funcsField.value = b.funcs.join('\n');
    setSize(b.size);
    setRange(b.range);
  }
}

const kChoices: Record<string, string[]> = {
  cell: ['', 'да', 'нет', '—'],
};

function runExam(fresh: boolean): void {
  // In another language the table is the new program's: the choices stay, unchecked.
  const relanguaged = !fresh && examLanguage !== language();
  const kept = relanguaged ? choicesIn(examTable) : null;
  if (fresh || relanguaged) examChecked = false;
  if (fresh || relanguaged) showSolution(false);
  examLanguage = language();
  const shown = examChecked || examShow.getAttribute('aria-pressed') === 'true';
  examResult = core.exam(programField.value, shown, language());
  if (!examResult.ok) {
    examVerdict.textContent = examResult.error;
    examVerdict.className = 'wrong';
    examTable.replaceChildren();
    examCheck.disabled = true;
    examShow.disabled = true;
    showSolution(false);
    return;
  }
  examShow.disabled = false;
  if (shown) fillSolution(examResult);
  putPixels(examMap, core.examPixels(), builtSize);
  placeLetters(examLetters, examResult, builtSize);
  // What the program prints stays hidden until the table is checked.
  examLegend.replaceChildren(
    ...(shown ? examResult.legend : []).map((l) => {
      const item = document.createElement('li');
      item.style.setProperty('--swatch', '#' + l.colour.toString(16).padStart(6, '0'));
      item.textContent = l.name;
      return item;
    }),
  );
  if (fresh || relanguaged) {
    examVerdict.textContent = 'Заполните таблицу: что проверит каждое условие и что выведет программа в каждой области.';
    examVerdict.className = '';
    makeExamTable(examResult);
    if (kept) putChoices(examTable, kept);
  }
  examCheck.disabled = false;
}

// The table the student fills: one row a region, a choice a condition, the output last.
function makeExamTable(result: ExamResult): void {
  const head = document.createElement('tr');
  for (const name of ['Область', ...result.columns]) {
    const th = document.createElement('th');
    th.textContent = name;
    head.append(th);
  }
  const outputs = Array.from(new Set(['принадлежит', 'не принадлежит', '—', ...result.rows.map((r) => r.output)]));
  const rows = result.rows.map((row, r) => {
    const tr = document.createElement('tr');
    const th = document.createElement('th');
    th.textContent = row.letter;
    tr.append(th);
    row.cells.forEach((_, c) => {
      const cellValues = Array.from(new Set([...kChoices.cell, ...result.rows.map((x) => x.cells[c])]));
      tr.append(choiceCell(cellValues, `exam-cell-${r}-${c}`, `${row.letter}: ${result.columns[c]}`));
    });
    tr.append(choiceCell(['', ...outputs], `exam-out-${r}`, `${row.letter}: вывод`));
    return tr;
  });
  examTable.replaceChildren(head, ...rows);
}

// «Показать таблицу»: the table as the program fills it, and what it prints on the map.
function showSolution(on: boolean): void {
  examShow.setAttribute('aria-pressed', String(on));
  examShow.textContent = on ? 'Скрыть таблицу' : 'Показать таблицу';
  $<HTMLDivElement>('exam-solution-wrap').hidden = !on;
  if (!on) examSolution.replaceChildren();
}
function fillSolution(result: ExamResult): void {
  const row = (cells: string[], head: boolean): HTMLTableRowElement => {
    const tr = document.createElement('tr');
    cells.forEach((text, i) => {
      const cell = document.createElement(head || i === 0 ? 'th' : 'td');
      cell.textContent = text;
      tr.append(cell);
    });
    return tr;
  };
  examSolution.replaceChildren(
    row(['Область', ...result.columns], true),
    ...result.rows.map((r) => row([r.letter, ...r.cells, r.output], false)),
  );
}

function choiceCell(values: string[], id: string, label: string): HTMLTableCellElement {
  const td = document.createElement('td');
  const select = document.createElement('select');
  select.id = id;
  select.setAttribute('aria-label', label);
  for (const v of values) {
    const option = document.createElement('option');
    option.value = v;
    option.textContent = v === '' ? '…' : v;
    select.append(option);
  }
  td.append(select);
  return td;
}

function checkExamTable(): void {
  if (!examResult || !examResult.ok) return;
  let right = 0;
  let all = 0;
  let empty = 0;
  examResult.rows.forEach((row, r) => {
    const expected = [...row.cells, row.output];
    expected.forEach((want, c) => {
      const id = c < row.cells.length ? `exam-cell-${r}-${c}` : `exam-out-${r}`;
      const select = document.getElementById(id) as HTMLSelectElement | null;
      if (!select) return;
      const td = select.parentElement as HTMLTableCellElement;
      const ok = select.value === want;
      ++all;
      if (ok) ++right;
      if (select.value === '') ++empty;
      td.classList.remove('right', 'wrong');
      td.classList.add(ok ? 'right' : 'wrong');
    });
  });
  if (right === all) {
    examVerdict.textContent = `Всё верно: ${right} из ${all}.`;
    examVerdict.className = 'correct';
  } else {
    examVerdict.textContent = `Верно ${right} из ${all}` + (empty > 0 ? `, не заполнено ${empty}` : '') + '.';
    examVerdict.className = 'wrong';
  }
  // Checked: the map shows what the program prints.
  examChecked = true;
  runExam(false);
  redraw();
}

// ---- A point explained ----

function showExplained(e: Explained): void {
  explainPanel.open = true;
  showPoint(e);
  const box = document.createDocumentFragment();
  const title = document.createElement('p');
  title.textContent = `Точка x = ${e.xText}, y = ${e.yText}`;
  box.append(title);
  if (e.error) {
    const p = document.createElement('p');
    p.textContent = e.error;
    box.append(p);
  }
  const readings: [string, typeof e.own, number | undefined][] = [
    ['Как читает программа', e.own, e.differOwn],
    [`Как читает ${e.language}`, e.pascal, e.differPascal],
  ];
  for (const [name, reading, differ] of readings) {
    if (!reading) continue;
    const h = document.createElement('h3');
    h.textContent = name;
    box.append(h);
    if (reading.faulty) {
      const p = document.createElement('p');
      p.textContent = reading.fault;
      box.append(p);
      continue;
    }
    const table = document.createElement('table');
    reading.steps.forEach((step, index) => {
      const tr = document.createElement('tr');
      if (differ === index + 1) tr.className = 'first-difference';
      const part = document.createElement('td');
      const code = document.createElement('code');
      code.textContent = step.text;
      part.style.paddingLeft = `${0.3 + step.depth * 0.8}rem`;
      part.append(code);
      const values = document.createElement('td');
      if (!step.logical && step.left !== null && step.right !== null) {
        values.textContent = `${russian(step.left, 6)} ${step.op} ${russian(step.right, 6)}`;
      }
      const result = document.createElement('td');
      result.textContent = step.error || step.result;
      tr.append(part, values, result);
      table.append(tr);
    });
    box.append(table);
    const answer = document.createElement('p');
    answer.textContent = reading.answerError
      ? `Ответ: ${reading.answerError}`
      : `Ответ: ${reading.belongs ? 'принадлежит' : 'не принадлежит'}`;
    box.append(answer);
  }
  if (e.student !== undefined) {
    // Another language answers at the point as a whole: what its program does there.
    const h = document.createElement('h3');
    h.textContent = `Как читает ${e.language}`;
    const answer = document.createElement('p');
    answer.textContent = `Ответ: ${e.student}`;
    box.append(h, answer);
  }
  explainBox.replaceChildren(box);
}

// The picture's pixel under a pointer. Only pointer events carry fractional positions (a click's
// are rounded to whole CSS pixels), and the picture may sit at a fractional offset: a click is
// placed where its pointer went down.
function pixelAt(clientX: number, clientY: number): [number, number] {
  const rect = picture.getBoundingClientRect();
  const column = Math.floor(((clientX - rect.left) / rect.width) * picture.width);
  const row = Math.floor(((clientY - rect.top) / rect.height) * picture.height);
  return [Math.min(picture.width - 1, Math.max(0, column)), Math.min(picture.height - 1, Math.max(0, row))];
}

// The coordinate line: the point under the pointer and the program's answer there, both as the
// core gives them for the pixel.
function showPoint(e: Explained): void {
  let verdict = '';
  if (e.own && !e.own.faulty && !e.own.answerError) verdict = e.own.belongs ? '  — принадлежит' : '  — не принадлежит';
  coords.textContent = `x = ${e.xText}  y = ${e.yText}${verdict}`;
}

// ---- Saving ----

function savePng(): void {
  const out = document.createElement('canvas');
  out.width = picture.width;
  out.height = picture.height;
  const context = out.getContext('2d');
  if (!context) return;
  context.drawImage(picture, 0, 0);
  // Pascal's answer, or during a task its hatched region, as shown.
  if (pascalView || task) context.drawImage(overlay, 0, 0);
  out.toBlob((blob) => {
    if (!blob) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = pascalView ? 'oblast-pascal.png' : 'oblast.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
}

// ---- Start ----

// A teacher's task file (its text, from the device or a link) into the task list; the first of
// its tasks, or `id`, started. False, and the file's fault said, when it is no task file.
function openTaskFile(text: string, name: string, packed: string, id?: string): boolean {
  const opened = core.openTasks(text, name);
  if (opened.error || !opened.tasks || opened.tasks.length === 0) {
    notes.push(opened.error ?? `«${name}»: в файле нет задач.`);
    return false;
  }
  if (opened.findings) notes.push(opened.findings);
  ownPacked = packed;
  ownIds = new Set(opened.tasks.map((t) => t.id));
  fillTasks(opened.tasks);
  return startTask(id && ownIds.has(id) ? id : opened.tasks[0].id);
}

function applyFragment(f: Fragment): boolean {
  if (f.lang) setLanguage(f.lang);
  if (f.taskfile) {
    const text = unpackText(f.taskfile);
    if (text !== null && openTaskFile(text, 'задача по ссылке', f.taskfile, f.task)) {
      if (f.cond !== undefined) condField.value = f.cond;
      return true;
    }
    if (text === null) notes.push('Ссылка на задачу повреждена: задачу из неё не прочитать.');
    f = { ...f, task: undefined };
  }
  if (f.task && !bank.some((b) => b.id === f.task)) {
    notes.push(`Задачи «${f.task}» нет в сборнике. Открыт пример.`);
    if (task) leaveTask();
    showDefaults();
  }
  if (f.task && startTask(f.task, f.cond ?? '')) {
    if (f.size) setSize(f.size);
    if (f.range) setRange(f.range);
  } else {
    if (f.funcs) funcsField.value = f.funcs.join('\n');
    if (f.cond !== undefined) condField.value = f.cond;
    if (f.size) setSize(f.size);
    if (f.range) setRange(f.range);
  }
  if (f.view) {
    pascalView = f.view === 'pascal';
    pascalButton.setAttribute('aria-pressed', String(pascalView));
  }
  return true;
}

function wire(): void {
  $<HTMLButtonElement>('build').addEventListener('click', () => void build());
  $<HTMLButtonElement>('message-ok').addEventListener('click', () => (message.hidden = true));
  for (const radio of document.querySelectorAll<HTMLInputElement>('input[name=size]')) {
    radio.addEventListener('change', () => void build());
  }
  scale.addEventListener('input', showRange);
  scale.addEventListener('change', () => void build());
  langSelect.addEventListener('change', () => {
    setLanguage(language());
    void build();
  });
  pascalButton.addEventListener('click', () => {
    pascalView = !pascalView;
    pascalButton.setAttribute('aria-pressed', String(pascalView));
    redraw();
    writeFragment();
  });
  $<HTMLButtonElement>('save').addEventListener('click', savePng);
  $<HTMLButtonElement>('share').addEventListener('click', () => {
    writeFragment();
    // A task's link opens the task fresh: the condition typed stays with the student.
    const address = task
      ? location.href.replace(/#.*$/, '') + formatFragment({ taskfile: ownIds.has(task.id) ? ownPacked : undefined, task: task.id, lang: language() })
      : location.href;
    void navigator.clipboard?.writeText(address).then(
      () => (coords.textContent = 'Ссылка скопирована.'),
      () => (coords.textContent = address),
    );
  });
  strip.addEventListener('click', () => {
    const verdict = core.pascalVerdict();
    if (verdict.line !== undefined && verdict.column !== undefined) {
      putCaret(verdict.field === 'funcs' ? funcsField : condField, verdict.line, verdict.column);
    }
  });
  condField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.shiftKey) {
      event.preventDefault();
      void build();
    }
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F9') {
      event.preventDefault();
      void build();
    } else if (event.key === 'F6') {
      event.preventDefault();
      pascalButton.click();
    } else if (event.key === 'F1') {
      event.preventDefault();
      openHelp();
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      savePng();
    } else if (event.key === 'Escape' && !help.open) {
      // Esc closes what was opened last: the message, else the panels.
      if (!message.hidden) {
        message.hidden = true;
      } else {
        const open = Array.from(document.querySelectorAll<HTMLDetailsElement>('details[open]'));
        for (const panel of open) panel.open = false;
      }
    }
  });
  let hovered = -1;
  picture.addEventListener('pointermove', (event) => {
    if (!builtSize || event.pointerType !== 'mouse') return;
    const [column, row] = pixelAt(event.clientX, event.clientY);
    if (column + row * builtSize === hovered) return;
    hovered = column + row * builtSize;
    showPoint(core.explainPixel(column, row));
  });
  picture.addEventListener('pointerleave', () => {
    hovered = -1;
    if (explained) showPoint(core.explainPixel(explained[0], explained[1]));
    else coords.innerHTML = '&nbsp;';
  });
  // Over the picture the wheel is the scale: a notch up shows less of the plane.
  let wheeled = 0;
  picture.addEventListener(
    'wheel',
    (event) => {
      event.preventDefault();
      wheeled -= event.deltaMode === WheelEvent.DOM_DELTA_LINE ? event.deltaY * 33 : event.deltaY;
      const steps = Math.trunc(wheeled / 100);
      wheeled -= steps * 100;
      const value = Math.min(kRanges.length - 1, Math.max(0, Number(scale.value) - steps));
      if (steps === 0 || value === Number(scale.value)) return;
      scale.value = String(value);
      showRange();
      void build();
    },
    { passive: false },
  );
  let down: [number, number] | null = null;
  picture.addEventListener('pointerdown', (event) => (down = [event.clientX, event.clientY]));
  picture.addEventListener('click', (event) => {
    if (!builtSize) return;
    const [x, y] = down ?? [event.clientX, event.clientY];
    down = null;
    explained = pixelAt(x, y);
    showExplained(core.explainPixel(explained[0], explained[1]));
    drawMarks();
    // On a phone the explanation stands under the picture: bring its start into view.
    explainBox.firstElementChild?.scrollIntoView({ block: 'nearest' });
  });
  taskSelect.addEventListener('change', showTaskText);
  $<HTMLButtonElement>('task-start').addEventListener('click', () => {
    if (startTask(taskSelect.value)) void build().then(() => condField.focus());
  });
  taskLeave.addEventListener('click', leaveTask);
  $<HTMLButtonElement>('task-next').addEventListener('click', () => {
    const at = bank.findIndex((b) => b.id === (task?.id ?? taskSelect.value));
    const next = bank[(at + 1) % bank.length];
    if (next && startTask(next.id)) void build().then(() => condField.focus());
  });
  $<HTMLButtonElement>('example').addEventListener('click', () => {
    if (task) leaveTask();
    showDefaults();
    void build();
  });
  $<HTMLInputElement>('task-file').addEventListener('change', (event) => {
    const input = event.target as HTMLInputElement;
    const file = input.files?.[0];
    input.value = '';
    if (!file) return;
    void file.text().then((text) => {
      openTaskFile(text, file.name, packText(text));
      void build();
    });
  });
  $<HTMLButtonElement>('own-link').addEventListener('click', () => {
    const own = {
      version: 1,
      id: 'own',
      title: $<HTMLInputElement>('own-title').value.trim() || 'Задача учителя',
      text: $<HTMLTextAreaElement>('own-text').value.trim(),
      funcs: funcsField.value === '' ? [] : funcsField.value.split('\n'),
      range: range(),
      size: kSizes[sizeItem()],
      answer: $<HTMLTextAreaElement>('own-answer').value.trim(),
    };
    const text = JSON.stringify(own, null, 2);
    const result = $<HTMLParagraphElement>('own-result');
    // The core reads it as it reads a task file: a fault is the file's fault.
    const opened = core.openTasks(text, 'своя задача');
    if (opened.error) {
      result.textContent = opened.error;
      return;
    }
    fillTasks(opened.tasks);
    ownPacked = packText(text);
    ownIds = new Set(['own']);
    const address = location.href.replace(/#.*$/, '') + formatFragment({ taskfile: ownPacked, lang: language() });
    // What the check finds stands above the link, while the teacher can still mend the task.
    const findings = opened.findings ? opened.findings + '\n\n' : '';
    result.textContent = findings + address;
    void navigator.clipboard?.writeText(address).then(
      () => (result.textContent = findings + 'Ссылка на задачу скопирована: ' + address),
      () => undefined,
    );
  });
  $<HTMLButtonElement>('help-open').addEventListener('click', openHelp);
  $<HTMLButtonElement>('help-close').addEventListener('click', () => help.close());
  $<HTMLButtonElement>('print').addEventListener('click', () => window.print());
  wireSheet(core, () => task?.id ?? '');
  wireLive([funcsField, condField], () => void build(), () => builtTexts === fieldTexts());
  taskAnswer.addEventListener('click', () => {
    if (judgement?.answer) {
      drillVerdict.textContent = `Ответ: ${judgement.answer}`;
    }
  });
  examTaskSelect.addEventListener('change', () => {
    chooseExamTask();
    void build().then(() => runAndDraw());
  });
  const runAndDraw = (): void => {
    runExam(true);
    redraw();
  };
  $<HTMLButtonElement>('exam-run').addEventListener('click', runAndDraw);
  examCheck.addEventListener('click', checkExamTable);
  examShow.addEventListener('click', () => {
    showSolution(examShow.getAttribute('aria-pressed') !== 'true');
    runExam(false);
    redraw();
  });
  const checkPoint = (): void => {
    const result = $<HTMLParagraphElement>('exam-point-result');
    const point = core.examPoint(programField.value, $<HTMLInputElement>('exam-x').value, $<HTMLInputElement>('exam-y').value, language());
    result.textContent = point.message;
    result.className = point.judged ? (point.fails ? 'fails' : 'holds') : '';
  };
  $<HTMLButtonElement>('exam-point').addEventListener('click', checkPoint);
  // The program's fault: a tap puts the caret where the language stops reading.
  examVerdict.addEventListener('click', () => {
    if (examResult && !examResult.ok) putCaret(programField, examResult.line, examResult.column);
  });
  for (const id of ['exam-x', 'exam-y']) {
    $<HTMLInputElement>(id).addEventListener('keydown', (event) => {
      if (event.key === 'Enter') checkPoint();
    });
  }
  examPanel.addEventListener('toggle', () => {
    coords.innerHTML = '&nbsp;';
    redraw();
  });
  window.addEventListener('resize', drawMarks);
  window.addEventListener('hashchange', () => {
    applyFragment(parseFragment(location.hash));
    void build();
  });
}

// The worked example every visit starts from.
function showDefaults(): void {
  const d = core.defaults();
  funcsField.value = d.funcs.join('\n');
  condField.value = d.condition;
  setSize(kSizes[d.sizeItem]);
  scale.value = String(d.scalePosition + 4);
  showRange();
}

function openHelp(): void {
  const frame = $<HTMLIFrameElement>('help-frame');
  if (!frame.src.endsWith('help.html')) frame.src = 'help.html';
  if (!help.open) help.showModal();
}

async function start(): Promise<void> {
  setState('loading');
  try {
    core = await loadCore();
  } catch (error) {
    strip.textContent = 'Не удалось загрузить вычислительное ядро: ' + String(error);
    return;
  }
  showDefaults();
  // The fields stay read-only with «Загрузка…» until now.
  for (const field of [funcsField, condField]) {
    field.readOnly = false;
    field.placeholder = '';
  }
  setLanguage(rememberedLanguage());
  fillTasks();
  fillExamTasks();
  wire();
  applyFragment(parseFragment(location.hash));
  await build();
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => undefined);
  }
}

// The browser round asks the page itself how long a build takes, in milliseconds: the median of
// `count` builds of the fields as Build runs them through the core, timed here, and of the build
// pass alone, timed in the core.
(window as unknown as { oblastMeasure: (count: number) => { page: number; pass: number } }).oblastMeasure = (count) => {
  const times: number[] = [];
  for (let i = 0; i < count; ++i) {
    const start = performance.now();
    core.build(funcsField.value, condField.value, sizeItem(), Number(scale.value) - 4, language());
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  const n = times.length;
  const page = n % 2 ? times[(n - 1) / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return { page, pass: core.medianBuildMs(count) };
};

void start();
