#pragma once

// What a compiled program holds (private to pascal/): its statements as a small tree, run by a
// plain recursive walk (program_run.cpp), built by the parser of program_parser.cpp.

#include <memory>
#include <string>
#include <vector>

#include "pascal/compiled.h"
#include "pascal/program.h"

namespace oblast::pascal {

struct Statement {
  enum class Kind : std::uint8_t { Block, If, Write, Read, Empty, Assign };
  Kind kind = Kind::Empty;
  std::vector<int> children;  // Block: statements; If: then, else (-1 when absent)
  int condition = -1;         // If: index into the conditions
  struct Item {
    bool isText = true;
    std::string text;
    char variable = 0;  // 'x' or 'y'
  };
  std::vector<Item> items;  // Write: what it writes; Read: the variables in reading order
  bool newline = false;     // writeln / readln
  int slot = -1;            // Assign: the variable
  int tree = -1;            // Assign: its expression in Impl::assignments
};

struct Program::Impl {
  std::vector<Statement> statements;
  int root = -1;
  std::vector<ProgramCondition> conditions;
  std::vector<std::shared_ptr<const Tree>> conditionTrees;          // one per `if`
  std::vector<std::shared_ptr<const CompiledExpression>> compiled;  // null with own variables
  std::vector<std::shared_ptr<const Tree>> assignments;
  bool readsInput = false;    // a read statement exists; otherwise x, y are 0 in a whole program
  bool ownVariables = false;  // variables besides x and y: conditions read over all of them
  std::size_t variables = 2;  // x and y in slots 0 and 1, then the program's own
  bool whole = true;
  std::string compilable;
};

}  // namespace oblast::pascal
