// The address fragment: index.html#func=…&func=…&cond=…&size=…&range=…&task=…&view=…&lang=…
// Values are percent-encoded UTF-8; a key may repeat (func); absent keys keep the page's state.

export const kSizes = [100, 200, 300, 400] as const;
export const kRanges = [1, 2, 3, 4, 5, 7, 10, 15, 20] as const;

export interface Fragment {
  funcs?: string[];
  cond?: string;
  size?: number;
  range?: number;
  task?: string;
  // A teacher's task file, base64url of its UTF-8 text: the answer is not in plain sight.
  taskfile?: string;
  view?: 'picture' | 'pascal';
  // The condition's language.
  lang?: Language;
}

export const kLanguages = ['pascal', 'python', 'cpp'] as const;
export type Language = (typeof kLanguages)[number];
export function isLanguage(value: string | null): value is Language {
  return (kLanguages as readonly (string | null)[]).includes(value);
}

function decode(text: string): string {
  try {
    return decodeURIComponent(text.replace(/\+/g, ' '));
  } catch {
    return text;
  }
}

// The scale bar's range nearest to a number (1…20).
export function nearestRange(value: number): number {
  let best: number = kRanges[0];
  for (const r of kRanges) if (Math.abs(r - value) < Math.abs(best - value)) best = r;
  return best;
}

export function parseFragment(hash: string): Fragment {
  const out: Fragment = {};
  const body = hash.startsWith('#') ? hash.slice(1) : hash;
  if (body === '') return out;
  for (const pair of body.split('&')) {
    if (pair === '') continue;
    const eq = pair.indexOf('=');
    const key = decode(eq < 0 ? pair : pair.slice(0, eq));
    const value = eq < 0 ? '' : decode(pair.slice(eq + 1));
    switch (key) {
      case 'func':
        out.funcs = out.funcs ?? [];
        // "func=" alone means no lines.
        if (value !== '' || out.funcs.length > 0) out.funcs.push(value);
        break;
      case 'cond':
        out.cond = value;
        break;
      case 'size': {
        const n = Number(value);
        if ((kSizes as readonly number[]).includes(n)) out.size = n;
        break;
      }
      case 'range': {
        const n = Number(value);
        if (Number.isFinite(n)) out.range = nearestRange(Math.min(20, Math.max(1, n)));
        break;
      }
      case 'task':
        out.task = value;
        break;
      case 'taskfile':
        out.taskfile = value;
        break;
      case 'lang':
        if (isLanguage(value)) out.lang = value;
        break;
      case 'view':
        if (value === 'pascal' || value === 'picture') out.view = value;
        break;
    }
  }
  return out;
}

export function formatFragment(f: Fragment): string {
  const parts: string[] = [];
  if (f.taskfile) parts.push('taskfile=' + f.taskfile);
  if (f.task) parts.push('task=' + encodeURIComponent(f.task));
  if (f.funcs) {
    if (f.funcs.length === 0) parts.push('func=');
    for (const line of f.funcs) parts.push('func=' + encodeURIComponent(line));
  }
  if (f.cond !== undefined) parts.push('cond=' + encodeURIComponent(f.cond));
  if (f.size !== undefined) parts.push('size=' + f.size);
  if (f.range !== undefined) parts.push('range=' + f.range);
  if (f.view === 'pascal') parts.push('view=pascal');
  if (f.lang && f.lang !== 'pascal') parts.push('lang=' + f.lang);
  return '#' + parts.join('&');
}

// A text as base64url of its UTF-8 bytes, and back (null when it is not such a text).
export function packText(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
export function unpackText(packed: string): string | null {
  try {
    const binary = atob(packed.replace(/-/g, '+').replace(/_/g, '/'));
    return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
  } catch {
    return null;
  }
}
