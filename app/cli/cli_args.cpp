/*
 * Reads command-line words by one shared set of rules. The Options constructor splits the words
 * once into an ordered list of (option, values) pairs and a list of positional words. Its
 * accessors only query that list afterwards, so repeated options keep their order. The free
 * functions turn text into numbers, choice indices, the condition, the range and the function
 * lines. They report every fault as a UsageError with a Russian message that quotes the offending
 * word. Number reading goes through the engine's postfix number parser, and its overflow error
 * becomes a usage fault.
 */
#include "app/cli/cli_args.h"

#include <algorithm>

#include "app/cli/cli_output.h"
#include "engine/errors.h"

namespace oblast::cli {

namespace {

// Every message that repeats a user's word escapes it and wraps it in guillemets, so the word
// stands apart from the message text.
std::string Quoted(std::string_view text) {
  return "«" + Escape(text) + "»";
}

}  // namespace

Options::Options(std::string command, const Args& args, std::initializer_list<OptionName> known)
    : command_(std::move(command)) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // This is a linear search over the known names, and names match only exactly: "--size=200" is
    // not --size, so it falls into the unknown-option fault below.
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&](const OptionName& o) { return o.name == word; });
    if (option == known.end()) {
      if (word.starts_with("--")) {
        throw UsageError(command_ + ": неизвестный параметр " + Quoted(word));
      }
      // Words such as "-1" or "-" do not start with "--", so they stay positional, which lets
      // negative X and Y be typed directly.
      positional_.push_back(word);
      continue;
    }
    const auto count = static_cast<std::size_t>(option->values);
    // `args.size() - i - 1` counts the words left after this one and cannot underflow, because i <
    // size. For example, {"--out"} leaves 0 words where 1 is needed, which is a usage fault.
    if (args.size() - i - 1 < count) {
      throw UsageError(
          command_ + ": после " + word +
          (count == 1 ? " нужно значение" : " нужны " + std::to_string(count) + " значения"));
    }
    // Flags are stored too, with an empty value list, so Has finds them; the values are copied out
    // of `args`.
    given_.emplace_back(word, Args(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   args.begin() + static_cast<std::ptrdiff_t>(i + 1 + count)));
    // Skipping the consumed values means a value such as "--x" after --cond is never read as an
    // option or a positional word.
    i += count;
  }
}

bool Options::Has(std::string_view name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == name; });
}

// Searching from the end makes the last occurrence win. A flag given with no values yields an
// empty string rather than nullopt, so Last also tells that a flag was given.
std::optional<std::string> Options::Last(std::string_view name) const {
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (it->first == name) return it->second.empty() ? std::string() : it->second.front();
  }
  return std::nullopt;
}

// Takes only the first value of each occurrence, in command-line order; occurrences without values
// are skipped.
std::vector<std::string> Options::All(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [option, words] : given_) {
    if (option == name && !words.empty()) values.push_back(words.front());
  }
  return values;
}

// Unlike All, each occurrence keeps its full value list, for options that take several words.
std::vector<Args> Options::Each(std::string_view name) const {
  std::vector<Args> each;
  for (const auto& [option, words] : given_) {
    if (option == name) each.push_back(words);
  }
  return each;
}

// Missing means never given; an empty value given explicitly passes.
std::string Options::Required(std::string_view name, std::string_view what) const {
  const std::optional<std::string> value = Last(name);
  if (!value) {
    throw UsageError(command_ + ": нужен параметр " + std::string(name) + " " + std::string(what));
  }
  return *value;
}

void Options::Exclusive(std::string_view a, std::string_view b) const {
  if (Has(a) && Has(b)) {
    throw UsageError(command_ + ": " + std::string(a) + " и " + std::string(b) +
                     " исключают друг друга");
  }
}

// The message has no command prefix, because `form` already begins with the command's name.
void Options::ExpectPositional(std::size_t count, std::string_view form) const {
  if (positional_.size() != count) throw UsageError("ожидается: " + std::string(form));
}

void ExpectWords(const Args& args, std::size_t count, std::string_view form) {
  if (args.size() != count) throw UsageError("ожидается: " + std::string(form));
}

// There are two failure paths: the parser returns nullopt for malformed text, and its EError is
// treated as a number too large for the 6-byte real. Both become usage faults naming `what`.
engine::Real6 ReadReal6(const std::string& text, std::string_view what) {
  std::optional<engine::Real6> value;
  try {
    value = engine::ParsePostfixNumber(text);
  } catch (const engine::EError&) {
    throw UsageError(std::string(what) + ": число " + Quoted(text) +
                     " слишком велико для 6-байтового вещественного");
  }
  if (!value) throw UsageError(std::string(what) + ": " + Quoted(text) + " — не число");
  return *value;
}

// Same two paths as ReadReal6, with the number read as a double instead.
double ReadDouble(const std::string& text, std::string_view what) {
  std::optional<double> value;
  try {
    value = engine::ParsePostfixNumberAsDouble(text);
  } catch (const engine::EError&) {
    throw UsageError(std::string(what) + ": число " + Quoted(text) + " слишком велико");
  }
  if (!value) throw UsageError(std::string(what) + ": " + Quoted(text) + " — не число");
  return *value;
}

// Text is compared with the decimal spelling of each choice, so "0200" or "+200" never match 200.
// The list of allowed values is built during the scan but only used when nothing matched, and by
// then it is complete.
std::size_t ReadChoice(const std::string& text, std::string_view option,
                       std::span<const int> choices) {
  std::string allowed;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (text == std::to_string(choices[i])) return i;
    allowed += (i ? ", " : "") + std::to_string(choices[i]);
  }
  throw UsageError(std::string(option) + ": допустимы значения " + allowed + ", а не " +
                   Quoted(text));
}

std::string ReadCondition(const Options& options) {
  return options.Last("--cond").value_or(std::string(plot::kDefaultCondition));
}

// A target with a compile error stops the command before it writes anything; the message carries
// Pascal's line, column and text.
pascal::CompileResult CompileTarget(const std::string& command, const std::string& target) {
  pascal::CompileResult compiled = pascal::CompileCondition(target);
  if (compiled.error) {
    throw UsageError(command + ": ответ --target не компилируется (строка " +
                     std::to_string(compiled.error->line) + ", столбец " +
                     std::to_string(compiled.error->column) +
                     "): " + Escape(compiled.error->message));
  }
  return compiled;
}

int ReadRange(const Options& options) {
  const std::optional<std::string> text = options.Last("--range");
  // The default 5 is returned directly and is not checked against kTaskRanges.
  if (!text) return 5;
  return drill::kTaskRanges[ReadChoice(*text, "--range", drill::kTaskRanges)];
}

std::vector<std::string> ReadFuncLines(const Options& options) {
  // The exclusivity check runs first, so --func together with --no-funcs is a fault rather than
  // --no-funcs silently winning.
  options.Exclusive("--func", "--no-funcs");
  if (options.Has("--no-funcs")) return {};
  if (!options.Has("--func")) return {plot::kDefaultFuncLines.begin(), plot::kDefaultFuncLines.end()};
  // Every --func value, in the order given.
  return options.All("--func");
}

}  // namespace oblast::cli
