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
#include "app/cli/cli_output.h"
#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "plot/build_pass.h"
#include "plot/condition_rewrite.h"
#include "plot/defaults.h"
#include "plot/postfix_eval.h"
#include "plot/view_choices.h"
#include "worksheet/worksheet_content.h"
#include "worksheet/worksheet_paint.h"

namespace oblast::cli {

void FillPascal(PlotState& state, const std::string& condition, std::ostream& records);

namespace {

// The build pass's host on the command line: nothing to pump or to paint; every error box
// becomes a message record.
class CliHost : public BuildHost {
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

// A line break typed into the condition field reaches the pass as CR LF.
std::string AsTypedInField(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int ParseChoice(const std::string& option, const std::string& text, const int* choices,
                std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (text == std::to_string(choices[i])) return static_cast<int>(i);
  }
  throw UsageError(option + ": not one of the allowed values: '" + Escape(text) + "'");
}

void WritePicture(const Picture& pic, const std::string& file) {
  const int w = pic.Width();
  const int h = pic.Height();
  if (EndsWith(file, ".png")) {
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
      throw UsageError("render: cannot write '" + Escape(file) + "'");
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
  if (!ppm) throw UsageError("render: cannot write '" + Escape(file) + "'");
}

// The worksheet picture in vector form. The file appears under its name only when it is whole:
// it is written to a temporary file beside it and renamed.
void WriteWorksheet(const PlotState& state, const BuildInputs& inputs, const WorksheetStyle& style,
                    const std::string& file, std::ostream& records) {
  EnsureGuiApplication();
  const Worksheet sheet = PrepareWorksheet(state, inputs);
  const QByteArray bytes =
      EndsWith(file, ".svg") ? WorksheetSvg(sheet, style) : WorksheetPdf(sheet, style);
  QSaveFile out(QString::fromStdString(file));
  const bool written =
      out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
  if (!written) throw UsageError("render: cannot write '" + Escape(file) + "'");
  for (const std::string& message : sheet.messages) {
    records << "message\t" << Escape(message) << '\n';
  }
}

}  // namespace

void CmdRewrite(const Args& args, std::ostream& out) {
  if (args.size() != 1) throw UsageError("expected rewrite TEXT");
  out << "text\t" << Escape(RewriteCondition(args[0])) << '\n';
}

void CmdEvalPostfix(const Args& args, std::ostream& out) {
  if (args.size() < 2) throw UsageError("expected evalpostfix X Y [TOKEN ...]");
  const Real6 x = ParseCoordinate(args[0], "X");
  const Real6 y = ParseCoordinate(args[1], "Y");
  const PostfixList list(args.begin() + 2, args.end());
  try {
    WriteValue(out, EvalPostfix(list, x, y));
  } catch (const EError& e) {
    WriteError(out, e);
  }
}

CondAndPoint TakeCondAndPoint(const Args& args, const std::string& command,
                              const std::string& form) {
  CondAndPoint taken{std::string(kDefaultCondition), {}, {}};
  Args point;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--cond") {
      if (i + 1 >= args.size()) throw UsageError(command + ": --cond needs a text");
      taken.condition = args[++i];
    } else {
      point.push_back(args[i]);
    }
  }
  if (point.size() != 2) throw UsageError("expected " + form);
  taken.x = point[0];
  taken.y = point[1];
  return taken;
}

void CmdCheck(const Args& given, std::ostream& out) {
  Args args = given;
  if (TakePascalFlag(args)) return CmdCheckPascal(args, out);
  const CondAndPoint taken = TakeCondAndPoint(args, "check", "check [--cond TEXT] X Y");
  const std::string& condition = taken.condition;
  const Real6 x = ParseCoordinate(taken.x, "X");
  const Real6 y = ParseCoordinate(taken.y, "Y");
  try {
    // The way the region fill takes the condition.
    const std::string rewritten = RewriteCondition(AsTypedInField(condition));
    if (TrimText(rewritten).empty()) throw ESyntError("неверное выражение");
    TStrArray tree;
    BuildTree(rewritten, tree, 1);
    PostfixList list;
    TreeToPostfix(tree, 1, list);
    bool inside = false;
    try {
      inside = EvalPostfix(list, x, y).Value() == 1.0;
    } catch (const EOOError&) {
      // outside the domain: the fill leaves such a pixel unpainted
    }
    out << (inside ? "принадлежит" : "не принадлежит") << '\n';
  } catch (const EError& e) {
    WriteError(out, e);
  }
}

void CmdRender(const Args& given, std::ostream& out) {
  Args args = given;
  const bool pascal = TakePascalFlag(args);
  int sizeItem = kDefaultSizeItem;
  int scalePosition = kDefaultScalePosition;
  std::vector<std::string> funcs;
  bool funcGiven = false;
  bool noFuncs = false;
  std::string condition(kDefaultCondition);
  std::optional<std::string> file;
  WorksheetStyle style;
  bool styleGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("render: " + option + " needs a value");
      return args[++i];
    };
    if (option == "--size") {
      sizeItem = ParseChoice(option, value(), kFieldSizes.data(), kFieldSizes.size());
    } else if (option == "--range") {
      scalePosition = ParseChoice(option, value(), kRanges.data(), kRanges.size()) + kMinScalePosition;
    } else if (option == "--func") {
      funcs.push_back(value());
      funcGiven = true;
    } else if (option == "--no-funcs") {
      noFuncs = true;
    } else if (option == "--cond") {
      condition = value();
    } else if (option == "--out") {
      file = value();
    } else if (option == "--hatch") {
      style.hatch = true;
      styleGiven = true;
    } else if (option == "--labels") {
      style.labels = true;
      styleGiven = true;
    } else {
      throw UsageError("render: unknown option '" + Escape(option) + "'");
    }
  }
  if (funcGiven && noFuncs) throw UsageError("render: --func and --no-funcs exclude each other");
  if (!file) throw UsageError("render: --out FILE is required");
  const bool vector = EndsWith(*file, ".svg") || EndsWith(*file, ".pdf");
  if (!vector && !EndsWith(*file, ".png") && !EndsWith(*file, ".ppm")) {
    throw UsageError("render: --out must end in .png, .ppm, .svg or .pdf");
  }
  // The worksheet draws the program's own reading; Pascal's picture is a bitmap.
  if (pascal && vector) throw UsageError("render: --pascal needs a .png or .ppm file");
  // A bitmap is the Build's picture pixel for pixel: it has no hatching or labels to offer.
  if (styleGiven && !vector) {
    throw UsageError("render: --hatch and --labels need an .svg or .pdf file");
  }

  PlotState state;
  ApplyFieldSize(state, sizeItem);
  state.XMin = ScaleBoundForPosition(scalePosition);
  state.YMin = state.XMin;
  BuildInputs inputs;
  if (funcGiven) {
    inputs.funcLines = funcs;
  } else if (!noFuncs) {
    inputs.funcLines.assign(kDefaultFuncLines.begin(), kDefaultFuncLines.end());
  }
  // The Pascal reading fills the region itself, after the pass has drawn everything else.
  inputs.condition = pascal ? std::string() : AsTypedInField(condition);

  // The records wait until the picture is written, so a file that cannot be written is a
  // usage fault with nothing on standard output.
  std::ostringstream records;
  if (vector) {
    WriteWorksheet(state, inputs, style, *file, records);
  } else {
    CliHost host(records);
    BuildPicture(state, inputs, host);
    if (pascal) FillPascal(state, condition, records);
    WritePicture(state.PicBmp, *file);
  }
  out << records.str() << "done\n";
}

}  // namespace oblast::cli

namespace oblast::cli {

// The picture writer of render, for the drill's worksheet pictures.
void WritePictureFile(const Picture& picture, const std::string& file) {
  WritePicture(picture, file);
}

}  // namespace oblast::cli
