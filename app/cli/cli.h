#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace oblast::cli {

// A fault in the command line's words: exit status 2, message and usage on standard error.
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

// The Pascal reading (cli_pascal_commands.cpp).
void CmdPascal(const Args& args, std::ostream& out);
void CmdCheckPascal(const Args& args, std::ostream& out);
// Removes every --pascal (never the text after --cond) and tells whether there was one.
bool TakePascalFlag(Args& args);

// `[--cond TEXT] X Y` in any order, as check and explain take them: the condition (default: the
// main window's) and the two coordinate texts. A --cond without its text or anything but two
// coordinates is a usage fault, "<command>: --cond needs a text" or "expected <form>".
struct CondAndPoint {
  std::string condition;
  std::string x, y;
};
CondAndPoint TakeCondAndPoint(const Args& args, const std::string& command,
                              const std::string& form);

// The drill: a condition against a task's answer, the bank of tasks, a class's answers.
void CmdCompare(const Args& args, std::ostream& out);
void CmdTask(const Args& args, std::ostream& out);
void CmdGrade(const Args& args, std::ostream& out);

}  // namespace oblast::cli

namespace oblast {
class Picture;
}

namespace oblast::cli {

// Writes a picture as render does (PNG or PPM by the name); UsageError when it cannot.
void WritePictureFile(const Picture& picture, const std::string& file);

}  // namespace oblast::cli
