// `program` and `table`: the exam's program run at a point, and the exam's table of regions.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_exam.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"
#include "core/exam_sheet.h"

namespace oblast::cli {

// Reads the file in binary mode, so its bytes reach the reader unchanged. A file that cannot be
// opened is a usage fault naming the escaped path.
std::string ReadProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("не удаётся прочитать файл программы «" + Escape(path) + "»");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CmdProgram(const Args& words, std::ostream& out) {
  const Options options("program", words, {{"--lang", 1}});
  options.ExpectPositional(3, "program [--lang L] PROGRAM X Y");
  const Args& args = options.Positional();
  // Exactly three positionals: the program file, then X and Y as doubles.
  const double x = ReadDouble(args[1], "X");
  const double y = ReadDouble(args[2], "Y");
  // The file name is used twice. It picks the language from its name when no --lang is given, and
  // it is read for the program text.
  RunProgram(ReadLanguage(options, args[0]), ReadProgramFile(args[0]), x, y, out);
}

void CmdTable(const Args& args, std::ostream& out) {
  const Options options(
      "table", args,
      {{"--range", 1},
       {"--func", 1},
       {"--no-funcs"},
       {"--target", 1},
       {"--letter", 3},
       {"--lang", 1}});
  options.ExpectPositional(1,
                           "table [--lang L] [--range R] [--func LINE]... [--no-funcs] "
                           "[--target TEXT] [--letter L X Y]... PROGRAM");
  const int range = ReadRange(options);
  const std::vector<std::string> funcs = ReadFuncLines(options);
  const std::optional<std::string> target = options.Last("--target");
  const std::string& file = options.Positional()[0];
  std::vector<exam::LetterPlace> letters;
  // Each --letter brings three words: the letter, X and Y. The letter must be a single capital
  // A–Z, and a letter already given is refused before its point is stored.
  for (const Args& given : options.Each("--letter")) {
    exam::LetterPlace place;
    place.letter = given[0];
    if (place.letter.size() != 1 || place.letter[0] < 'A' || place.letter[0] > 'Z') {
      throw UsageError("--letter: «" + Escape(place.letter) +
                       "» — не одна заглавная латинская буква");
    }
    place.x = ReadDouble(given[1], "--letter X");
    place.y = ReadDouble(given[2], "--letter Y");
    for (const exam::LetterPlace& other : letters) {
      if (other.letter == place.letter)
        throw UsageError("--letter: буква " + place.letter + " дана дважды");
    }
    letters.push_back(place);
  }
  // Compiled only when --target is given. Otherwise the default-constructed result's expression
  // pointer goes to MakeTable unchanged.
  pascal::CompileResult targetCompiled;
  if (target) {
    targetCompiled = CompileTarget("table", *target);
  }
  // The program in the student's language, read before the regions are traced.
  const core::TableReading program =
      core::ReadTableProgram(ReadLanguage(options, file), ReadProgramFile(file));
  // A fault in the student's program ends the command with one error record. No regions are traced
  // and no table is made.
  if (program.error) return WriteStudentError(out, *program.error);
  // The map is built from the function lines, the range and the letter places together.
  const exam::RegionMap regions(funcs, range, 1000, letters);
  // Each letter names a region of its own, as on the printed paper.
  std::vector<int> named;
  // Letters are checked in the order given, so named[i] is the region of letters[i]; the duplicate
  // message relies on that. RegionNear gives a negative index when the point is outside or its
  // region is too narrow.
  for (const exam::LetterPlace& place : letters) {
    const int r = regions.RegionNear(place.x, place.y);
    const std::string where =
        "--letter " + place.letter + " " + ShortNumber(place.x) + " " + ShortNumber(place.y);
    if (r < 0) {
      throw UsageError(where +
                       ": там нет области (точка вне квадрата или в области, слишком узкой "
                       "для буквы)");
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
      if (named[i] == r)
        throw UsageError(where + ": та же область, что у буквы " + letters[i].letter);
    }
    named.push_back(r);
  }
  // The table is made only after every letter has its own region.
  const exam::Table table =
      exam::MakeTable(*program.program, regions, targetCompiled.expression.get());
  // One header record starts with "columns", followed by the escaped column names. Then each row
  // gives letter, x, y, its cells unescaped, the escaped output, and да/нет only when correct is
  // set. Notes come last.
  out << "columns";
  for (const std::string& c : table.columns) out << '\t' << Escape(c);
  out << '\n';
  for (const exam::TableRow& row : table.rows) {
    out << row.letter << '\t' << ShortNumber(row.x) << '\t' << ShortNumber(row.y);
    for (const std::string& c : row.cells) out << '\t' << c;
    out << '\t' << Escape(row.output);
    if (row.correct) out << '\t' << (*row.correct ? "да" : "нет");
    out << '\n';
  }
  for (const std::string& note : table.notes) out << "note\t" << Escape(note) << '\n';
}

}  // namespace oblast::cli
