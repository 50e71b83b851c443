/*
 * Brings Python and C++ programs to the exam that exam/ judges in Pascal, and builds the sheet's
 * values. StudentProgramOf compiles a non-Pascal program into a membership or an error.
 * CheckPointIn uses it to judge one point in exact arithmetic, and JudgeExamProgram uses it to
 * judge the whole program against the task's compiled answer. JudgeProposedPoint checks the
 * program, the target and the typed numbers in that order before calling CheckPointIn, then runs
 * the program again to name any misspelt output. The legend, the letters' pixel places and saving
 * a program to a task file are thin helpers beside these.
 */
#include "core/exam_sheet.h"

#include <stdexcept>

#include "drill/exact_reading.h"
#include "engine/calc_tree.h"
#include "exact/rational.h"
#include "cpp/program.h"
#include "exam/bank_programs.h"
#include "exam/student_program.h"
#include "exam/translation.h"
#include "python/program.h"

namespace oblast::core {

namespace {

// A whole program in Python or C++ as the verdict reads it; null with the fault where the
// language refuses it, and null for Pascal (exam/'s own program).
struct StudentProgram {
  std::unique_ptr<exam::StudentProgramMembership> membership;
  std::optional<StudentError> error;
};

// For Pascal both fields stay empty: neither a membership nor an error is set.
StudentProgram StudentProgramOf(Language language, std::string_view programText) {
  StudentProgram out;
  switch (language) {
    case Language::python: {
      const python::ScriptResult compiled = python::CompileScript(programText);
      if (!compiled.script) {
        out.error = StudentError{compiled.error->line, compiled.error->column, compiled.error->message};
      } else {
        out.membership = std::make_unique<exam::ScriptMembership>(compiled.script);
      }
      break;
    }
    case Language::cpp: {
      const cpp::ProgramResult compiled = cpp::CompileProgram(programText);
      if (!compiled.program) {
        out.error = StudentError{compiled.error->line, compiled.error->column, compiled.error->message};
      } else {
        out.membership = std::make_unique<exam::CppProgramMembership>(compiled.program);
      }
      break;
    }
    case Language::pascal:
      break;
  }
  return out;
}

// What the program does, in a sentence: "выведет 'принадлежит'", "ничего не выведет", …
std::string DoesText(const exam::StudentProgramMembership::Run& run) {
  // The checks run in order: a stop first, then empty output, then the trimmed text. A program
  // that stops is never described by what it printed.
  if (run.stops) return "остановится с ошибкой " + run.code + " (" + run.message + ")";
  if (run.text.empty()) return "ничего не выведет";
  return "выведет '" + exam::TrimmedText(run.text) + "'";
}

}  // namespace

std::optional<std::string> ExamProgramIn(Language language, std::string_view pascalText) {
  // Pascal text is handed back as it stands, without being compiled. The other languages are
  // compiled as Pascal first and then translated, so a program that does not compile gives
  // nullopt.
  if (language == Language::pascal) return std::string(pascalText);
  const exam::ProgramResult compiled = exam::CompileProgram(pascalText);
  if (!compiled.program) return std::nullopt;
  return language == Language::python ? exam::PythonScriptOf(*compiled.program)
                                      : exam::CppProgramOf(*compiled.program);
}

exam::PointCheck CheckPointIn(Language language, std::string_view programText,
                              const drill::Membership& target, const exact::Rational& x,
                              const exact::Rational& y) {
  // When a Pascal program does not compile, control falls through. StudentProgramOf then gives no
  // membership, so the run keeps its default value.
  if (language == Language::pascal) {
    const exam::ProgramResult compiled = exam::CompileProgram(programText);
    if (compiled.program) return exam::CheckPoint(*compiled.program, target, x, y);
  }
  const exact::Point p = exact::Point::Of(x, y);
  const drill::Membership& answer = target;
  const drill::Reply truth = answer.Exact(p);
  // In exact arithmetic at the numbers as typed, as the verdict judges the program; where the
  // program run at the doubles does otherwise, the sentence says why.
  const StudentProgram student = StudentProgramOf(language, programText);
  exam::StudentProgramMembership::Run run;
  std::string rounded;
  if (student.membership) {
    run = student.membership->ExactRun(p);
    // Runs again at the point's double values. If the double run stops differently, or prints
    // different trimmed text, from the exact run, the sentence adds that rounding alone causes the
    // difference.
    const exam::StudentProgramMembership::Run typed = student.membership->RunAt(p.dx, p.dy);
    if (typed.stops != run.stops || exam::TrimmedText(typed.text) != exam::TrimmedText(run.text)) {
      rounded = " (программа при вводе " + exact::DecimalText(x) + " " + exact::DecimalText(y) +
                " " + DoesText(typed) +
                " — лишь потому, что компьютер хранит эти числа с округлением)";
    }
  }
  const std::string written = exam::TrimmedText(run.text);
  const bool inside = truth.kind == drill::Reply::Kind::Yes;
  const std::string belongs = inside ? "точка принадлежит области" : "точка не принадлежит области";
  const std::string does = DoesText(run) + rounded;
  exam::PointCheck check;
  // The program fails where it stops, or where its trimmed output does not match the exact truth.
  // A truth reply that is neither Yes nor No makes every output count as a failure.
  check.fails =
      run.stops || !((written == "принадлежит" && inside) ||
                     (written == "не принадлежит" && truth.kind == drill::Reply::Kind::No));
  // "верно" refers to the student's point: it is right when the program fails there.
  check.message = check.fails ? "верно: программа " + does + ", а " + belongs
                              : "неверно: программа " + does + ", и " + belongs +
                                    " — здесь программа работает правильно";
  return check;
}

exam::PointCheck CheckPointIn(Language language, std::string_view programText,
                              const pascal::CompiledExpression& target, const exact::Rational& x,
                              const exact::Rational& y) {
  // Builds an aliasing shared_ptr that owns nothing, so the membership points at the caller's
  // target without taking it over. The target has to outlive `answer`, which holds for this call.
  const drill::PascalMembership answer(std::shared_ptr<const pascal::CompiledExpression>(
      std::shared_ptr<const pascal::CompiledExpression>{}, &target));
  return CheckPointIn(language, programText, answer, x, y);
}

exam::TaskExam PosedExam(const drill::Task& task) {
  try {
    return exam::TaskExamOf(task, task.id);
  } catch (const drill::TaskFileError&) {
    exam::TaskExam posed;
    if (const exam::BankProgram* bank = exam::FindBankProgram(task.id)) {
      posed.program = bank->program;
    }
    return posed;
  }
}

void SaveExamProgram(const drill::Task& task, const std::string& program) {
  // Built-in tasks have an empty file name, so they are refused before anything is written.
  if (task.file.empty()) {
    throw drill::TaskFileError("Задача «" + task.title +
                               "» встроена в программу, у неё нет файла: откройте задачу из "
                               "файла, чтобы сохранить в него программу.");
  }
  drill::SaveExamProgram(task.file, task.id, program);
}

std::vector<LegendEntry> ExamLegend() {
  std::vector<LegendEntry> legend;
  // Entry c pairs colour c with the name of output class c, so the legend follows the classes'
  // numeric order.
  for (int c = 0; c < static_cast<int>(std::size(exam::kMapColours)); ++c) {
    legend.push_back(
        {exam::kMapColours[c], exam::OutputClassName(static_cast<exam::OutputClass>(c))});
  }
  return legend;
}

std::vector<LetterAt> LettersAt(const exam::RegionMap& regions, int size, double range) {
  std::vector<LetterAt> letters;
  // k is pixels per unit. For example, size 200 and range 5 give k = 20, so a label at (1; 2) sits
  // at column 120 and row 60. The row goes down as y goes up.
  const double k = size / (2 * range);
  for (const exam::Region& r : regions.Regions()) {
    letters.push_back({r.letter, size / 2 + r.labelX * k, size / 2 - r.labelY * k});
  }
  return letters;
}

std::string MisspeltOutput(std::string_view text) {
  std::string sentence = "программа выводит '";
  sentence += text;
  sentence += "' — в тексте ошибка";
  return sentence;
}

std::vector<std::string> ExamCounterexampleLines(const exam::Program& program,
                                                 const pascal::CompiledExpression& target,
                                                 const exam::Verdict& verdict) {
  std::vector<std::string> lines;
  const exact::Evaluator answer = drill::ExactReading(target);
  for (const exam::Counterexample& ce : verdict.counterexamples) {
    // Each counterexample is run again to describe what the program does there.
    const exam::Outcome outcome = program.Run(ce.x, ce.y);
    // The point as the drill writes it, irrational coordinates included.
    drill::Counterexample point;
    point.x = ce.x;
    point.y = ce.y;
    point.xText = ce.xText;
    point.yText = ce.yText;
    point.irrational = ce.irrational;
    std::string line = drill::PointText(point) + ": программа " + exam::DescribeOutcome(outcome);
    // Run-time counterexamples get no clause about belonging to the region, since the program's
    // stop is the whole story there.
    if (ce.kind != exam::Counterexample::Kind::Runtime) {
      // In exact arithmetic, at the point exactly.
      const bool inside = answer.At(drill::ExactPointOf(point)).kind == exact::Result::Kind::Yes;
      line += inside ? ", а точка принадлежит области" : ", а точка не принадлежит области";
    }
    if (exam::Classify(outcome) == exam::OutputClass::Other) line += " — в тексте ошибка";
    lines.push_back(std::move(line));
  }
  return lines;
}

ProposedPoint JudgeProposedPoint(Language language, std::string_view programText,
                                 std::string_view target, std::string_view xText,
                                 std::string_view yText) {
  ProposedPoint out;
  // Runs at (0; 0) only to find out whether the program compiles. A faulty program stops
  // everything before the target or the numbers are looked at.
  if (RunExamProgram(language, programText, 0, 0).error) {
    out.message = "Сначала исправьте ошибку в программе.";
    return out;
  }
  if (engine::TrimText(target).empty()) {
    out.message = "условие пусто: не с чем сравнивать";
    return out;
  }
  const pascal::CompileResult compiled = pascal::CompileCondition(target);
  if (!compiled.expression) {
    out.message = "условие не читается как Паскаль: " + compiled.error->message;
    return out;
  }
  const auto x = exam::ReadTypedNumber(xText);
  const auto y = exam::ReadTypedNumber(yText);
  if (!x || !y) {
    out.message = "Введите два числа: x и y.";
    return out;
  }
  // Only once all four inputs are valid is the point judged and `judged` set.
  const exam::PointCheck check = CheckPointIn(language, programText, *compiled.expression, *x, *y);
  out.judged = true;
  out.fails = check.fails;
  out.message = check.message;
  // A second run at the doubles gives the raw output, used to spot text that is neither answer.
  const ProgramRun run =
      RunExamProgram(language, programText, exact::ToDouble(*x), exact::ToDouble(*y));
  const std::string written = exam::TrimmedText(run.output);
  // A misspelling is named only when the program did not stop, printed something, and that output,
  // once trimmed, is neither "принадлежит" nor "не принадлежит".
  if (!run.stops && !run.output.empty() && written != "принадлежит" &&
      written != "не принадлежит") {
    out.message += "; " + MisspeltOutput(written);
  }
  return out;
}


drill::Verdict JudgeExamProgram(Language language, std::string_view programText,
                                const drill::Task& task) {
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  if (!answer.expression) throw std::invalid_argument("the task's answer does not compile");
  const drill::PascalMembership target(answer.expression);
  // The probe's numbers come from the task's answer only, together with its range and function
  // lines.
  const drill::ProbeShape probe{task.range, task.funcs, drill::NumbersIn(task.answer)};
  if (language != Language::pascal) {
    const StudentProgram student = StudentProgramOf(language, programText);
    if (!student.membership) {
      // A Python or C++ fault is turned into a refused verdict. Pascal's compile error goes into
      // the verdict directly below.
      return drill::RefusedVerdict(student.error->line, student.error->column,
                                   student.error->message);
    }
    return exam::CompareStudentProgram(*student.membership, target, probe);
  }
  const exam::ProgramResult compiled = exam::CompileProgram(programText);
  if (!compiled.program) {
    drill::Verdict verdict;
    verdict.kind = drill::Verdict::Kind::CompileError;
    verdict.error = compiled.error;
    return verdict;
  }
  return exam::CompareProgram(*compiled.program, target, probe);
}

RuntimeRecord ProgramRuntimeAt(Language language, std::string_view programText,
                               const drill::Counterexample& example) {
  // Only Python gets its stop code and message from the program's own exact run. Any other case,
  // or a Python run that compiles but does not stop, falls back to RuntimeAt with an empty
  // condition.
  if (language == Language::python) {
    const StudentProgram student = StudentProgramOf(language, programText);
    if (student.membership) {
      const exam::StudentProgramMembership::Run run =
          student.membership->ExactRun(drill::ExactPointOf(example));
      if (run.stops) return {run.code, run.message};
    }
  }
  return RuntimeAt(language, {}, example);
}

}  // namespace oblast::core
