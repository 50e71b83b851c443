#include "core/exam_sheet.h"

#include <stdexcept>

#include "drill/exact_reading.h"
#include "engine/calc_tree.h"
#include "exact/rational.h"
#include "exam/bank_programs.h"
#include "exam/translation.h"

namespace oblast::core {

std::optional<std::string> ExamProgramIn(Language language, std::string_view pascalText) {
  if (language == Language::pascal) return std::string(pascalText);
  const exam::ProgramResult compiled = exam::CompileProgram(pascalText);
  if (!compiled.program) return std::nullopt;
  return language == Language::python ? exam::PythonScriptOf(*compiled.program)
                                      : exam::CppProgramOf(*compiled.program);
}

exam::PointCheck CheckPointIn(Language language, std::string_view programText,
                              const pascal::CompiledExpression& target, const exact::Rational& x,
                              const exact::Rational& y) {
  if (language == Language::pascal) {
    const exam::ProgramResult compiled = exam::CompileProgram(programText);
    if (compiled.program) return exam::CheckPoint(*compiled.program, target, x, y);
  }
  const exact::Point p = exact::Point::Of(x, y);
  const drill::TConditionMembership answer(std::shared_ptr<const pascal::CompiledExpression>(
      std::shared_ptr<const pascal::CompiledExpression>{}, &target));
  const drill::Reply truth = answer.Exact(p);
  const ProgramRun run = RunExamProgram(language, programText, p.dx, p.dy);
  const std::string written = exam::TrimmedText(run.output);
  std::string does;
  if (run.stops) {
    does = "остановится с ошибкой " + run.code + " (" + run.message + ")";
  } else if (run.output.empty()) {
    does = "ничего не выведет";
  } else {
    does = "выведет '" + written + "'";
  }
  const bool inside = truth.kind == drill::Reply::Kind::Yes;
  const std::string belongs = inside ? "точка принадлежит области" : "точка не принадлежит области";
  exam::PointCheck check;
  check.fails =
      run.stops || !((written == "принадлежит" && inside) ||
                     (written == "не принадлежит" && truth.kind == drill::Reply::Kind::No));
  check.message = check.fails ? "верно: программа " + does + ", а " + belongs
                              : "неверно: программа " + does + ", и " + belongs +
                                    " — здесь программа работает правильно";
  return check;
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
  if (task.file.empty()) {
    throw drill::TaskFileError("Задача «" + task.title +
                               "» встроена в программу, у неё нет файла: откройте задачу из "
                               "файла, чтобы сохранить в него программу.");
  }
  drill::SaveExamProgram(task.file, task.id, program);
}

std::vector<LegendEntry> ExamLegend() {
  std::vector<LegendEntry> legend;
  for (int c = 0; c < static_cast<int>(std::size(exam::kMapColours)); ++c) {
    legend.push_back(
        {exam::kMapColours[c], exam::OutputClassName(static_cast<exam::OutputClass>(c))});
  }
  return legend;
}

std::vector<LetterAt> LettersAt(const exam::RegionMap& regions, int size, double range) {
  std::vector<LetterAt> letters;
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
    const exam::Outcome outcome = program.Run(ce.x, ce.y);
    // The point as the drill writes it, irrational coordinates included.
    drill::Counterexample point;
    point.x = ce.x;
    point.y = ce.y;
    point.xText = ce.xText;
    point.yText = ce.yText;
    point.irrational = ce.irrational;
    std::string line = drill::PointText(point) + ": программа " + exam::DescribeOutcome(outcome);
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

ProposedPoint JudgeProposedPoint(std::string_view programText, std::string_view target,
                                 std::string_view xText, std::string_view yText) {
  ProposedPoint out;
  const exam::ProgramResult program = exam::CompileProgram(programText);
  if (!program.program) {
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
  const exam::PointCheck check = exam::CheckPoint(*program.program, *compiled.expression, *x, *y);
  out.judged = true;
  out.fails = check.fails;
  out.message = check.message;
  const exam::Outcome outcome = program.program->Run(exact::ToDouble(*x), exact::ToDouble(*y));
  if (exam::Classify(outcome) == exam::OutputClass::Other) {
    out.message += "; " + MisspeltOutput(exam::TrimmedText(outcome.text));
  }
  return out;
}

drill::Verdict JudgeExamProgram(std::string_view programText, const drill::Task& task) {
  const exam::ProgramResult compiled = exam::CompileProgram(programText);
  drill::Verdict verdict;
  if (!compiled.program) {
    verdict.kind = drill::Verdict::Kind::CompileError;
    verdict.error = compiled.error;
    return verdict;
  }
  const pascal::CompileResult answer = pascal::CompileCondition(task.answer);
  if (!answer.expression) throw std::invalid_argument("the task's answer does not compile");
  drill::TProbeShape probe{task.range, task.funcs, drill::NumbersIn(task.answer)};
  return exam::CompareProgram(*compiled.program, drill::TConditionMembership(answer.expression),
                              probe);
}

}  // namespace oblast::core
