// explain: one point of the region, the condition part by part.
#include <charconv>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"

namespace oblast::cli {

namespace {

std::string Decimal(double v) {
  // to_chars prints as %.17g does in the C locale, whatever locale the process runs under.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string Side(const ExplainStep& step, const std::optional<double>& side) {
  if (!side) return {};
  if (step.logical) return *side != 0.0 ? "true" : "false";
  return Decimal(*side);
}

const char* ResultWord(ExplainStep::Result result) {
  switch (result) {
    case ExplainStep::Result::True:
      return "true";
    case ExplainStep::Result::False:
      return "false";
    case ExplainStep::Result::Skipped:
      return "skipped";
    case ExplainStep::Result::Error:
      break;
  }
  return "error";
}

void WriteSteps(std::ostream& out, const Reading& reading) {
  int number = 0;
  for (const ExplainStep& step : reading.steps) {
    out << "step\t" << ++number << '\t' << step.depth << '\t' << Escape(step.op) << '\t'
        << Escape(step.text) << '\t' << Side(step, step.left) << '\t' << Side(step, step.right)
        << '\t' << ResultWord(step.result) << '\n';
  }
}

const char* Verdict(bool belongs) {
  return belongs ? "принадлежит" : "не принадлежит";
}

}  // namespace

void CmdExplain(const Args& args, std::ostream& out) {
  const Options options("explain", args, {{"--pascal"}, {"--cond", 1}, {"--lang", 1}});
  options.ExpectPositional(2, "explain [--pascal|--lang L] [--cond TEXT] X Y");
  // --lang L explains the point in the student's language too; --pascal is --lang pascal.
  const bool theirs = options.Has("--pascal") || options.Has("--lang");
  const core::Language language = ReadLanguage(options);
  const std::string condition = ReadCondition(options);
  const std::string& xText = options.Positional()[0];
  const std::string& yText = options.Positional()[1];
  const engine::Real6 x = ReadReal6(xText, "X");
  const engine::Real6 y = ReadReal6(yText, "Y");
  // The student's language reads the numbers as doubles, the nearest to the text (a number that
  // fits a 6-byte real fits a double).
  const core::PointExplained at = core::ExplainPoint(condition, x, y, ReadDouble(xText, "X"),
                                                     ReadDouble(yText, "Y"), language);

  out << "reading\town\n";
  const Reading& own = at.own;
  if (own.faulty) {
    out << "error\t" << own.faultKind << '\t' << Escape(own.fault) << '\n';
  } else {
    WriteSteps(out, own);
    if (!own.answerError.empty()) {
      out << "error\t" << own.answerErrorKind << '\t' << Escape(own.answerError) << '\n';
    } else {
      out << "answer\t" << Verdict(own.belongs) << '\n';
    }
  }
  if (!theirs) return;

  out << "reading\t" << core::LanguageName(language) << '\n';
  const Reading& student = at.pascal;
  if (student.faulty) {
    out << "error\t" << student.faultLine << '\t' << student.faultColumn << '\t'
        << Escape(student.fault) << '\n';
  } else {
    out << "compiles\n";
    WriteSteps(out, student);
    if (!student.answerError.empty()) {
      out << "runtime\t" << student.answerErrorKind << '\t' << Escape(student.answerError)
          << '\n';
    } else {
      out << "answer\t" << Verdict(student.belongs) << '\n';
    }
  }
  if (at.difference) {
    out << "differ\t" << at.difference->ownStep << '\t' << at.difference->pascalStep << '\n';
  } else {
    out << "same\n";
  }
}

}  // namespace oblast::cli
