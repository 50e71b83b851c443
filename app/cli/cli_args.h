#pragma once

// The words of a command line, read by one set of rules for every command: options, the
// numbers typed as X and Y, the choice of a size or a range, and the function lines of a task.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli.h"
#include "core/core.h"

namespace oblast::cli {

// An option a command knows: its name ("--size") and how many words follow it as its values.
struct OptionName {
  std::string_view name;
  int values = 0;
};

// The words after a command's name. A word that names a known option takes the next `values`
// words as its values, whatever they look like (`--cond --x`); any other word that begins with
// "--" is an unknown option; every other word, "-1" too, is positional, in order. Options may
// come in any order and any number of times: Last gives the last value, All every value.
class Options {
 public:
  Options(std::string command, const Args& args, std::initializer_list<OptionName> known);

  bool Has(std::string_view name) const;
  std::optional<std::string> Last(std::string_view name) const;
  std::vector<std::string> All(std::string_view name) const;
  // Every occurrence of an option with several values, its values in order.
  std::vector<Args> Each(std::string_view name) const;
  const Args& Positional() const { return positional_; }

  // Usage faults: a required option missing, two options given together that exclude each
  // other, a number of positional words other than `count` (form: the command's usage line).
  std::string Required(std::string_view name, std::string_view what) const;
  void Exclusive(std::string_view a, std::string_view b) const;
  void ExpectPositional(std::size_t count, std::string_view form) const;

 private:
  std::string command_;
  std::vector<std::pair<std::string, Args>> given_;
  Args positional_;
};

// Exactly `count` words for a command without options (every word positional): else a usage
// fault that shows the command's form.
void ExpectWords(const Args& args, std::size_t count, std::string_view form);

// A number typed at the command line: an optional sign, digits, an optional point and digits, an
// optional exponent ("1.", ".5" and "-." included), not trimmed. Anything else, or a number too
// large, is a usage fault naming `what` (X, Y). As a 6-byte real, as a number literal of an
// expression is stored; or as the nearest double, as a Pascal program reads it.
engine::Real6 ReadReal6(const std::string& text, std::string_view what);
double ReadDouble(const std::string& text, std::string_view what);

// One of the allowed values of an option (--size 200): its index in `choices`, else a usage fault
// that lists them.
std::size_t ReadChoice(const std::string& text, std::string_view option,
                       std::span<const int> choices);

// --cond TEXT, the last one given; default: the main window's condition.
std::string ReadCondition(const Options& options);

// --target TEXT compiled as Pascal compiles it; a target that does not compile is a usage fault
// that names the place and Pascal's message.
pascal::CompileResult CompileTarget(const std::string& command, const std::string& target);

// --range R as a range of the scale (default 5), and the function lines of --func/--no-funcs
// (default: the main window's lines; both together are a usage fault).
int ReadRange(const Options& options);
std::vector<std::string> ReadFuncLines(const Options& options);

}  // namespace oblast::cli
