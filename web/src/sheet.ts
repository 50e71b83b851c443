// The worksheet of what is shown, as the window saves it (the core lays it out and writes the
// SVG): downloaded with «Лист (SVG)», and put on the page for print, where the print stylesheet
// shows it with the task's text and nothing of the interface. And the live preview («Живой»).

import { Core } from './core';

const byId = <T extends HTMLElement>(id: string): T => document.getElementById(id) as T;

// The sheet's words measured in the font its SVG names, as the browser sets them.
function pageMeasure(): (text: string, pixels: number, italic: boolean) => number[] {
  const context = document.createElement('canvas').getContext('2d');
  return (text, pixels, italic) => {
    if (!context) return [0.55 * pixels * text.length, 0.9 * pixels, 0.25 * pixels];
    context.font = `${italic ? 'italic ' : ''}${pixels}px "Liberation Sans", Arial, sans-serif`;
    const m = context.measureText(text);
    return [m.width, m.fontBoundingBoxAscent, m.fontBoundingBoxDescent];
  };
}

// The SVG document of the last build (during a task, of the task): empty before any build.
export function sheetSvg(core: Core, taskId: string): string {
  return core.worksheetSvg(taskId, pageMeasure());
}

// `taskId`: the task being solved, or ''.
export function wireSheet(core: Core, taskId: () => string): void {
  const printSheet = byId<HTMLDivElement>('print-sheet');
  byId<HTMLButtonElement>('sheet-svg').addEventListener('click', () => {
    const svg = sheetSvg(core, taskId());
    if (!svg) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    link.download = taskId() ? `oblast-${taskId()}.svg` : 'oblast.svg';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  // Laid out when it is about to be printed (Ctrl+P, «Печать», a print preview), not at every
  // build: the sheet traces the region finely, which the screen does not need.
  const prepare = (): void => {
    printSheet.innerHTML = sheetSvg(core, taskId()).replace(/^<\?xml[^>]*>\s*/, '');
  };
  window.addEventListener('beforeprint', prepare);
  window.matchMedia('print').addEventListener('change', (event) => {
    if (event.matches) prepare();
  });
}

// ---- The live preview ----

const kLiveKey = 'oblast.live';
// The pause in typing after which the picture is built again, as the window waits.
export const kLivePauseMs = 300;

// «Живой»: off at first, remembered on the device. With it on, each keystroke in `fields` starts
// the pause anew; when it ends, `build` runs unless the texts are those of the picture shown
// (`unchanged`), as after an undo back to them.
export function wireLive(fields: HTMLTextAreaElement[], build: () => void, unchanged: () => boolean): void {
  const box = byId<HTMLInputElement>('live');
  try {
    box.checked = localStorage.getItem(kLiveKey) === '1';
  } catch {
    box.checked = false;
  }
  let timer: ReturnType<typeof setTimeout> | undefined;
  box.addEventListener('change', () => {
    clearTimeout(timer);
    try {
      localStorage.setItem(kLiveKey, box.checked ? '1' : '0');
    } catch {
      // A device that keeps nothing: the switch holds for this visit.
    }
  });
  for (const field of fields) {
    field.addEventListener('input', () => {
      if (!box.checked) return;
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (box.checked && !unchanged()) build();
      }, kLivePauseMs);
    });
  }
}
