// The engine's values for a table of expressions, one line "EXPR<TAB>X<TAB>Y" each, printed as
// `oblast-cli eval` prints them ("value<TAB>hex" or "error<TAB>kind"). Built with em++ and run
// under node it shows that the WebAssembly engine, with the software extended type, gives the
// desktop's 6-byte results (scripts/check_wasm_engine.sh).
#include <fstream>
#include <iostream>
#include <string>

#include "engine/calc_tree.h"
#include "engine/errors.h"
#include "engine/real6.h"

// The table's file is the one argument (node's standard input does not reach the program).
int main(int argc, char** argv) {
  std::ifstream file(argc > 1 ? argv[1] : "");
  std::istream& in = argc > 1 ? static_cast<std::istream&>(file) : std::cin;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('\t');
    const std::size_t b = line.find('\t', a + 1);
    const std::string expr = line.substr(0, a);
    try {
      const auto x = oblast::ParsePostfixNumber(line.substr(a + 1, b - a - 1));
      const auto y = oblast::ParsePostfixNumber(line.substr(b + 1));
      oblast::TStrArray tree;
      oblast::BuildTree(expr, tree, 1);
      const oblast::Real6 v = oblast::EvalTree(tree, 1, x.value_or(oblast::Real6()),
                                               y.value_or(oblast::Real6()));
      static constexpr char kHex[] = "0123456789abcdef";
      std::string hex;
      for (std::uint8_t byte : v.Bytes()) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xf];
      }
      std::cout << "value\t" << hex << '\n';
    } catch (const oblast::EError& e) {
      std::cout << "error\t" << e.Kind() << '\n';
    }
  }
}
