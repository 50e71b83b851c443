// rewrite, evalpostfix, check and render: the plotting layer without a window.
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_args.h"
#include "app/cli/cli_language.h"
#include "app/cli/cli_output.h"
#include "core/core.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/condition_rewrite.h"
#include "plot/postfix_eval.h"
#include "worksheet/worksheet_paint.h"

namespace oblast::cli {

void FillInLanguage(plot::PlotState& state, const std::string& condition, core::Language language,
                    std::ostream& records);

namespace {

// The build pass's host on the command line: nothing to pump or to paint; every error box
// becomes a message record.
class CliHost : public plot::BuildHost {
 public:
  explicit CliHost(std::ostream& out) : out_(out) {}
  bool ProcessEvents() override { return true; }
  void PaintBoxPaint() override {}
  void SetProgressVisible(bool) override {}
  void SetProgress(int) override {}
  void ErrorBox(const std::string& text) override { out_ << "message\t" << Escape(text) << '\n'; }

 private:
  std::ostream& out_;
};

void WritePicture(const plot::Picture& pic, const std::string& file) {
  const int w = pic.Width();
  const int h = pic.Height();
  if (file.ends_with(".png")) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | pic.Row(y)[x];
    }
    // The file is flushed and closed here, so that a write that fails late (a full disk) is
    // reported, not taken for success.
    QFile png(QString::fromStdString(file));
    const bool written = png.open(QIODevice::WriteOnly) && image.save(&png, "PNG") && png.flush();
    png.close();
    if (!written || png.error() != QFileDevice::NoError) {
      throw UsageError("не удаётся записать файл «" + Escape(file) + "»");
    }
    return;
  }
  std::ofstream ppm(file, std::ios::binary);
  ppm << "P6\n" << w << ' ' << h << "\n255\n";
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t word = pic.Row(y)[x];
      bytes += static_cast<char>((word >> 16) & 0xFF);
      bytes += static_cast<char>((word >> 8) & 0xFF);
      bytes += static_cast<char>(word & 0xFF);
    }
  }
  ppm.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ppm.close();
  if (!ppm) throw UsageError("не удаётся записать файл «" + Escape(file) + "»");
}

}  // namespace

void WritePictureFile(const plot::Picture& picture, const std::string& file) {
  WritePicture(picture, file);
}

// The file appears under its name only when it is whole: it is written to a temporary file
// beside it and renamed.
void WriteWorksheetFile(const Worksheet& sheet, const WorksheetStyle& style,
                        const std::string& file) {
  EnsureGuiApplication();
  WriteFileBytes(file.ends_with(".svg") ? WorksheetSvg(sheet, style) : WorksheetPdf(sheet, style),
                 file);
}

void WriteFileBytes(const QByteArray& bytes, const std::string& file) {
  QSaveFile out(QString::fromStdString(file));
  const bool written =
      out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
  if (!written) throw UsageError("не удаётся записать файл «" + Escape(file) + "»");
}

WorksheetStyle ReadWorksheetStyle(const Options& options, const std::string& file,
                                  const std::string& command) {
  const bool vector = file.ends_with(".svg") || file.ends_with(".pdf");
  if (!vector && !file.ends_with(".png") && !file.ends_with(".ppm")) {
    throw UsageError(command +
                     ": имя файла после --out должно оканчиваться на .png, .ppm, .svg или .pdf");
  }
  const WorksheetStyle style{options.Has("--hatch"), options.Has("--labels")};
  // A bitmap is the Build's picture pixel for pixel: it has no hatching or labels to offer.
  if ((style.hatch || style.labels) && !vector) {
    throw UsageError(command + ": --hatch и --labels только для файла .svg или .pdf");
  }
  return style;
}

void CmdRewrite(const Args& args, std::ostream& out) {
  ExpectWords(args, 1, "rewrite TEXT");
  out << "text\t" << Escape(plot::RewriteCondition(args[0])) << '\n';
}

void CmdEvalPostfix(const Args& args, std::ostream& out) {
  if (args.size() < 2) throw UsageError("ожидается: evalpostfix X Y [TOKEN ...]");
  const engine::Real6 x = ReadReal6(args[0], "X");
  const engine::Real6 y = ReadReal6(args[1], "Y");
  const engine::PostfixList list(args.begin() + 2, args.end());
  try {
    WriteValue(out, plot::EvalPostfix(list, x, y));
  } catch (const engine::EError& e) {
    WriteError(out, e);
  }
}

void CmdCheck(const Args& args, std::ostream& out) {
  const Options options("check", args, {{"--pascal"}, {"--cond", 1}, {"--lang", 1}});
  if (options.Has("--lang")) {
    const core::Language language = ReadLanguage(options);
    if (language != core::Language::pascal) return CheckInLanguage(language, options, out);
    return CmdCheckPascal(options, out);
  }
  if (options.Has("--pascal")) return CmdCheckPascal(options, out);
  options.ExpectPositional(2, "check [--pascal] [--cond TEXT] X Y");
  const std::string condition = ReadCondition(options);
  const engine::Real6 x = ReadReal6(options.Positional()[0], "X");
  const engine::Real6 y = ReadReal6(options.Positional()[1], "Y");
  try {
    // The way the region fill takes the condition.
    const std::string rewritten = plot::RewriteCondition(plot::ConditionFromField(condition));
    if (engine::TrimText(rewritten).empty()) throw engine::ESyntError("неверное выражение");
    engine::TStrArray tree;
    engine::BuildTree(rewritten, tree, 1);
    engine::PostfixList list;
    engine::TreeToPostfix(tree, 1, list);
    bool inside = false;
    try {
      inside = plot::EvalPostfix(list, x, y).Value() == 1.0;
    } catch (const engine::EOOError&) {
      // outside the domain: the fill leaves such a pixel unpainted
    }
    out << (inside ? "принадлежит" : "не принадлежит") << '\n';
  } catch (const engine::EError& e) {
    WriteError(out, e);
  }
}

void CmdRender(const Args& args, std::ostream& out) {
  const Options options("render", args,
                        {{"--pascal"},
                         {"--lang", 1},
                         {"--size", 1},
                         {"--range", 1},
                         {"--func", 1},
                         {"--no-funcs"},
                         {"--cond", 1},
                         {"--out", 1},
                         {"--hatch"},
                         {"--labels"}});
  options.ExpectPositional(0, "render [options] --out FILE");
  // --lang L fills as the student's language reads the condition; --pascal is --lang pascal.
  const bool pascal = options.Has("--pascal") || options.Has("--lang");
  const core::Language language = ReadLanguage(options);
  const auto size = options.Last("--size");
  const int sizeItem =
      size ? static_cast<int>(ReadChoice(*size, "--size", drill::kTaskSizes)) : plot::kDefaultSizeItem;
  // The scale bar's positions -4..4 are the ranges in order.
  const int scalePosition = static_cast<int>(ReadChoice(options.Last("--range").value_or("5"),
                                                        "--range", drill::kTaskRanges)) -
                            4;
  const std::vector<std::string> funcs = ReadFuncLines(options);
  const std::string condition = ReadCondition(options);
  const std::string file = options.Required("--out", "FILE");
  const WorksheetStyle style = ReadWorksheetStyle(options, file, "render");
  const bool vector = file.ends_with(".svg") || file.ends_with(".pdf");
  // The worksheet draws the program's own reading; Pascal's picture is a bitmap.
  if (pascal && vector) throw UsageError("render: с --pascal и --lang нужен файл .png или .ppm");

  core::Inputs view;
  view.sizeItem = sizeItem;
  view.scalePosition = scalePosition;
  plot::PlotState state = core::StateFor(view);
  plot::BuildInputs inputs;
  inputs.funcLines = funcs;
  // The Pascal reading fills the region itself, after the pass has drawn everything else.
  inputs.condition = pascal ? std::string() : plot::ConditionFromField(condition);

  // The records wait until the picture is written, so a file that cannot be written is a
  // usage fault with nothing on standard output.
  std::ostringstream records;
  if (vector) {
    EnsureGuiApplication();
    const Worksheet sheet = PrepareWorksheet(state, inputs);
    WriteWorksheetFile(sheet, style, file);
    for (const std::string& message : sheet.messages) {
      records << "message\t" << Escape(message) << '\n';
    }
  } else {
    CliHost host(records);
    plot::BuildPicture(state, inputs, host);
    if (pascal) FillInLanguage(state, condition, language, records);
    WritePicture(state.PicBmp, file);
  }
  out << records.str() << "done\n";
}

}  // namespace oblast::cli
