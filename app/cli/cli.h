#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace oblast::cli {

// A fault in the command line's words: exit status 2, its Russian message and a hint on standard
// error.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

// Runs one command line (without the program name). Returns the exit status.
int RunCli(const Args& args, std::ostream& out, std::ostream& err);

// The commands; args are the words after the command's name. They throw UsageError.
void CmdTree(const Args& args, std::ostream& out);
void CmdEval(const Args& args, std::ostream& out);
void CmdPostfix(const Args& args, std::ostream& out);
void CmdRewrite(const Args& args, std::ostream& out);
void CmdEvalPostfix(const Args& args, std::ostream& out);
void CmdCheck(const Args& args, std::ostream& out);
void CmdRender(const Args& args, std::ostream& out);
void CmdExplain(const Args& args, std::ostream& out);
// The exam's program (cli_exam_commands.cpp).
void CmdProgram(const Args& args, std::ostream& out);
void CmdTable(const Args& args, std::ostream& out);

// The Pascal reading (cli_pascal_commands.cpp); check --pascal gets check's options read.
class Options;
void CmdPascal(const Args& args, std::ostream& out);
void CmdCheckPascal(const Options& options, std::ostream& out);
// compile [--lang L]: the compile verdict in the student's language (cli_language_commands.cpp).
void CmdCompile(const Args& args, std::ostream& out);

// The drill: a condition against a task's answer, the bank of tasks, a class's answers.
void CmdCompare(const Args& args, std::ostream& out);
void CmdTask(const Args& args, std::ostream& out);
void CmdGrade(const Args& args, std::ostream& out);
void CmdWorksheet(const Args& args, std::ostream& out);

}  // namespace oblast::cli

class QByteArray;

namespace oblast::plot {
class Picture;
}  // namespace oblast::plot

namespace oblast {
struct Worksheet;
struct WorksheetStyle;
}  // namespace oblast

namespace oblast::cli {

// Picture files, as render writes them (cli_plot_commands.cpp); UsageError when they cannot be
// written. A bitmap by its name (PNG or PPM); the vector worksheet (SVG or PDF by its name).
void WritePictureFile(const plot::Picture& picture, const std::string& file);
// Writes the bytes to the file whole or not at all (a usage fault).
void WriteFileBytes(const QByteArray& bytes, const std::string& file);
void WriteWorksheetFile(const Worksheet& sheet, const WorksheetStyle& style,
                        const std::string& file);
// The form of --out FILE checked (.png, .ppm, .svg, .pdf), and --hatch and --labels, which only
// the vector forms have.
WorksheetStyle ReadWorksheetStyle(const Options& options, const std::string& file,
                                  const std::string& command);

}  // namespace oblast::cli
