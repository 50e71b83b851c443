// The WebAssembly core's interface as the page sees it (web/oblast_web.cpp).

export interface BuildResult {
  messages: string[];
  size: number;
}
export interface PascalVerdict {
  text: string;
  legend: string;
  rings: { column: number; row: number; colour: number }[];
  // Where the first fault is: the condition ("cond") or a function line ("funcs").
  line?: number;
  column?: number;
  field?: 'cond' | 'funcs';
  // Pascal refuses the condition: the picture fades behind these words.
  notice?: string;
  // The condition's language as the sentences name it: "Паскаль", "Python", "C++".
  language: string;
}
export interface ExplainStep {
  op: string;
  text: string;
  depth: number;
  logical: boolean;
  left: number | null;
  right: number | null;
  result: string;
  error: string;
}
export interface Reading {
  faulty: boolean;
  fault: string;
  steps: ExplainStep[];
  belongs: boolean;
  answerError: string;
}
export interface Explained {
  x: number;
  y: number;
  xText: string;
  yText: string;
  own?: Reading;
  pascal?: Reading;
  differOwn?: number;
  differPascal?: number;
  // In another language than Pascal: its answer at the point ("принадлежит", "остановится: …").
  student?: string;
  language: string;
  error?: string;
}
export interface BankTask {
  id: string;
  title: string;
  text: string;
  funcs: string[];
  range: number;
  size: number;
}
export interface Judgement {
  kind: 'none' | 'empty' | 'error' | 'correct' | 'wrong';
  text: string;
  markX?: number;
  markY?: number;
  // The counterexample beside its ring: "(0; √3 ≈ 1,73)".
  caption?: string;
  answer?: string;
}
export interface ExamRow {
  letter: string;
  x: number;
  y: number;
  cells: string[];
  output: string;
}
export interface ExamResult {
  ok: boolean;
  error: string;
  line: number;
  column: number;
  columns: string[];
  rows: ExamRow[];
  letters: { letter: string; column: number; row: number }[];
  legend: { colour: number; name: string }[];
  text: string;
}

export interface ExamTask {
  id: string;
  title: string;
  program: string;
}

export interface Core {
  // language: "pascal", "python" or "cpp".
  build(funcs: string, condition: string, sizeItem: number, scalePosition: number, language: string): BuildResult;
  medianBuildMs(count: number): number;
  pixels(): Uint8Array;
  pascalPixels(): Uint8Array;
  overlayPixels(): Uint8Array;
  pascalVerdict(): PascalVerdict;
  explainPixel(column: number, row: number): Explained;
  bankTasks(): BankTask[];
  judgeTask(id: string): Judgement;
  // A task file's text (the window's format) as a teacher's tasks, or its fault.
  // `findings`: what the task check finds in the opened tasks, in one text (empty: nothing).
  openTasks(text: string, fileName: string): { tasks?: BankTask[]; findings?: string; error?: string };
  defaults(): { funcs: string[]; condition: string; sizeItem: number; scalePosition: number };
  // The tasks posing a program, the program as `language` writes it.
  examTasks(language: string): ExamTask[];
  // The program read in `language`; the map shows what it prints only once `outputsShown`;
  // before, the regions white.
  exam(program: string, outputsShown: boolean, language: string): ExamResult;
  setExamTask(id: string): void;
  // A point where the program errs, proposed by the student ("1,7", "-0.25"): judged against the
  // posed task's answer (or the picture's condition), the program run in `language`, or why it
  // could not be.
  examPoint(program: string, x: string, y: string, language: string): { judged: boolean; fails: boolean; message: string };
  examPixels(): Uint8Array;
  // The vector worksheet (an SVG document) of the last build, or during a task (`taskId`) of the
  // task with its answer hatched; empty before any build. `measure` gives a word's
  // [advance, ascent, descent] in CSS pixels.
  worksheetSvg(taskId: string, measure: (text: string, pixels: number, italic: boolean) => number[]): string;
}

type Factory = (options?: object) => Promise<Core>;

export async function loadCore(): Promise<Core> {
  // The module sits beside the page; it is loaded by address at run time, not bundled.
  const address = './oblast_core.js';
  const module = (await import(/* @vite-ignore */ address)) as { default: Factory };
  return module.default();
}
