// The exam's program in the student's language: the posed task's program as the language writes
// it (the core translates it), and what the student typed in each language, kept while the
// language changes and given back on the way back.

import { Core } from './core';
import { Language } from './fragment';

export class ExamProgram {
  private readonly programs = new Map<Language, Map<string, string>>();
  private readonly typed = new Map<Language, string>();
  private taskId = '';
  private shownIn: Language;

  constructor(
    private readonly core: Core,
    private readonly field: HTMLTextAreaElement,
    language: Language,
  ) {
    this.shownIn = language;
  }

  // The posed task's program in the language; '' for none.
  posed(language: Language, id = this.taskId): string {
    let programs = this.programs.get(language);
    if (!programs) {
      programs = new Map(this.core.examTasks(language).map((t) => [t.id, t.program]));
      this.programs.set(language, programs);
    }
    return programs.get(id) ?? '';
  }

  // A task chosen ('' for the student's own program): its program shown in the language; what
  // was typed for the last one belongs to that one. The student's own program stays as typed.
  pose(id: string, language: Language): void {
    this.taskId = id;
    this.typed.clear();
    this.shownIn = language;
    if (id) this.field.value = this.posed(language);
  }

  // The language changed: the task's program shown as the new language writes it, or what the
  // student typed in it before; a fix typed in the old one kept for the way back. The student's
  // own program stays in the field as typed.
  switchTo(language: Language): void {
    const old = this.shownIn;
    this.shownIn = language;
    if (old === language || !this.taskId) return;
    if (this.field.value !== this.posed(old)) this.typed.set(old, this.field.value);
    else this.typed.delete(old);
    this.field.value = this.typed.get(language) ?? this.posed(language);
  }
}

// The choices made in a table of selects, by their ids.
export function choicesIn(table: HTMLTableElement): Map<string, string> {
  return new Map(Array.from(table.querySelectorAll('select'), (s) => [s.id, s.value]));
}

// The choices put back into a table of the same shape (the same regions, as many conditions):
// the question is the same one, asked in another language.
export function putChoices(table: HTMLTableElement, choices: Map<string, string>): void {
  const selects = Array.from(table.querySelectorAll('select'));
  if (selects.length !== choices.size || selects.some((s) => !choices.has(s.id))) return;
  for (const select of selects) {
    const value = choices.get(select.id)!;
    if (Array.from(select.options).some((o) => o.value === value)) select.value = value;
  }
}
