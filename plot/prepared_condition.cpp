/*
 * Compiles the postfix condition once into steps over numbered places, sorted into four lists by
 * what each step depends on. The constructor classifies the tokens, files each step under fill,
 * column, row or pixel, and runs the fill list at once. BeginFill lays out one lane per column for
 * every column table and pixel buffer, copies the xs in and runs the column list; each EvaluateRow
 * then stores y and runs the row list and then the pixel list. Places resolve to Refs, which are
 * rebuilt whenever storage moves, so BeginFill must come before EvaluateRow.
 */
#include "plot/prepared_condition.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/errors.h"
#include "plot/lane_ops.h"
#include "plot/postfix_eval.h"
#include "plot/postfix_token.h"

namespace oblast::plot {

namespace {

// Applies f lane by lane, repeating a scalar operand's first element for every lane; with two
// scalars only out[0] is written. Lane j of both inputs is read before out[j] is written, so out
// may alias a or b.
template <class F>
[[gnu::always_inline]] inline void Map2(const double* a, bool av, const double* b, bool bv,
                                        double* out, int n, F f) {
  if (av && bv) {
    for (int j = 0; j < n; ++j) out[j] = f(a[j], b[j]);
  } else if (av) {
    const double r = b[0];
    for (int j = 0; j < n; ++j) out[j] = f(a[j], r);
  } else if (bv) {
    const double l = a[0];
    for (int j = 0; j < n; ++j) out[j] = f(l, b[j]);
  } else {
    out[0] = f(a[0], b[0]);
  }
}

// Fixes the operator at compile time, so the lane loop calls a single LaneBinary instantiation
// with no switch inside it.
template <BinaryOp op>
[[gnu::always_inline]] inline void RunBinary(const double* a, bool av, const double* b, bool bv,
                                             double* out, int n) {
  Map2(a, av, b, bv, out, n, [](double l, double r) { return LaneBinary<op>(l, r); });
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
// Where the processor has AVX2 the row loops run four lanes at a time. The clone must not fuse
// multiplications and additions (the exact products depend on it): "avx2" does not include FMA.
__attribute__((target_clones("avx2", "default")))
#endif
void DispatchBinary(BinaryOp op, const double* a, bool av, const double* b, bool bv, double* out,
                    int n) {
  switch (op) {
    case BinaryOp::Add:
      return RunBinary<BinaryOp::Add>(a, av, b, bv, out, n);
    case BinaryOp::Sub:
      return RunBinary<BinaryOp::Sub>(a, av, b, bv, out, n);
    case BinaryOp::Mul:
      return RunBinary<BinaryOp::Mul>(a, av, b, bv, out, n);
    case BinaryOp::Div:
      return RunBinary<BinaryOp::Div>(a, av, b, bv, out, n);
    case BinaryOp::Less:
      return RunBinary<BinaryOp::Less>(a, av, b, bv, out, n);
    case BinaryOp::Greater:
      return RunBinary<BinaryOp::Greater>(a, av, b, bv, out, n);
    case BinaryOp::Equal:
      return RunBinary<BinaryOp::Equal>(a, av, b, bv, out, n);
    case BinaryOp::And:
      return RunBinary<BinaryOp::And>(a, av, b, bv, out, n);
    case BinaryOp::Xor:
      return RunBinary<BinaryOp::Xor>(a, av, b, bv, out, n);
    case BinaryOp::Or:
      return RunBinary<BinaryOp::Or>(a, av, b, bv, out, n);
    case BinaryOp::Not:
      return RunBinary<BinaryOp::Not>(a, av, b, bv, out, n);
    case BinaryOp::Other:
      return RunBinary<BinaryOp::Other>(a, av, b, bv, out, n);
  }
}

}  // namespace

bool PreparedCondition::IsDomainMark(double v) {
  return plot::IsDomainMark(v);
}

bool PreparedCondition::IsFaultMark(double v) {
  return plot::IsFaultMark(v);
}

bool PreparedCondition::IsArithmeticMark(double v) {
  return plot::IsArithmeticMark(v);
}

// Fill and row places are both single slots in scalars_; column and pixel places are only counted
// here, and their storage is laid out in BeginFill once the lane count is known. The returned
// number indexes places_, not the slot.
int PreparedCondition::NewPlace(Level level) {
  int index = 0;
  switch (level) {
    case Level::Fill:
    case Level::Row:
      index = static_cast<int>(scalars_.size());
      scalars_.push_back(0.0);
      break;
    case Level::Column:
      index = columnTables_++;
      break;
    case Level::Pixel:
      index = pixelBuffers_++;
      break;
  }
  places_.push_back({level, index});
  return static_cast<int>(places_.size()) - 1;
}

namespace {

// Indexed by a value's deps bits: 0 depends on nothing, 1 on x alone, 2 on y alone, 3 on both.
constexpr PreparedCondition::Level kLevelOf[4] = {
    PreparedCondition::Level::Fill, PreparedCondition::Level::Column,
    PreparedCondition::Level::Row, PreparedCondition::Level::Pixel};

}  // namespace

// Values that mix x and y live in per-depth row buffers: a stack slot is reused only after its
// value has been consumed, exactly as in ValueStack.
int PreparedCondition::PlaceFor(unsigned deps, std::size_t depth) {
  // Fill, column and row values each get a fresh place, because they persist and are read again by
  // the pixel steps of every later row. Pixel values live only within one row pass, so one buffer
  // per stack depth suffices: in x y * x y * + the products take the buffers of depths 0 and 1,
  // and the sum writes back into depth 0's.
  const Level level = kLevelOf[deps];
  if (level != Level::Pixel) return NewPlace(level);
  while (pixelPlaceAtDepth_.size() <= depth) pixelPlaceAtDepth_.push_back(-1);
  if (pixelPlaceAtDepth_[depth] < 0) pixelPlaceAtDepth_[depth] = NewPlace(Level::Pixel);
  return pixelPlaceAtDepth_[depth];
}

// A step's inputs depend on a subset of its deps, so they come earlier in the same list or from a
// list run before it: fill in the constructor, column in BeginFill, row ahead of pixel in
// EvaluateRow.
void PreparedCondition::AddStep(unsigned deps, Step step) {
  switch (kLevelOf[deps]) {
    case Level::Fill:
      fillSteps_.push_back(step);
      break;
    case Level::Column:
      columnSteps_.push_back(step);
      break;
    case Level::Row:
      rowSteps_.push_back(step);
      break;
    case Level::Pixel:
      pixelSteps_.push_back(step);
      break;
  }
}

int PreparedCondition::Constant(double value) {
  const int place = NewPlace(Level::Fill);
  scalars_[places_[place].index] = value;
  return place;
}

PreparedCondition::PreparedCondition(const engine::PostfixList& list) {
  xPlace_ = NewPlace(Level::Column);
  yPlace_ = NewPlace(Level::Row);
  std::vector<StackEntry> stack;
  const ListEnd end = ReadList(list, stack);
  SetResult(stack, end);
  // Refs point into scalars_, so they are taken only after the last NewPlace; column and pixel
  // Refs stay null until BeginFill, and fill steps never read them.
  refs_.resize(places_.size());
  for (std::size_t p = 0; p < places_.size(); ++p) refs_[p] = RefOf(static_cast<int>(p));
  Run(fillSteps_, 1);
}

// The tokens as steps over the stack of places. Failures that depend only on the list itself
// end the list here; the lanes keep what came before them, since an earlier failure at a pixel
// is met first.
PreparedCondition::ListEnd PreparedCondition::ReadList(const engine::PostfixList& list,
                                                       std::vector<StackEntry>& stack) {
  ListEnd end;
  for (const std::string& text : list) {
    PostfixToken token;
    try {
      token = ClassifyToken(text);
    } catch (const engine::EArithmeticError&) {
      // A number too large for a 6-byte real fails at every pixel as an arithmetic error: the
      // pixel is skipped, unless an earlier failure at it came first.
      return {true, true};
    } catch (const engine::EError&) {
      return {true, false};
    }
    using Kind = PostfixToken::Kind;
    const bool pushes = token.kind == Kind::Number || token.kind == Kind::X ||
                        token.kind == Kind::Y || token.kind == Kind::Pi;
    // Each of these fails regardless of x and y: an unknown token, a push onto 1000 held values,
    // or an operator with too few operands.
    if (token.kind == Kind::Unknown || (pushes && stack.size() >= kValueStackSize) ||
        (token.kind == Kind::Binary && stack.size() < 2) ||
        (token.kind == Kind::Function && stack.empty())) {
      return {true, false};
    }
    switch (token.kind) {
      case Kind::Number:
        stack.push_back({Constant(token.number.Value()), 0});
        break;
      case Kind::Pi:
        stack.push_back({Constant(engine::Pi6().Value()), 0});
        break;
      case Kind::X:
        stack.push_back({xPlace_, 1});
        break;
      case Kind::Y:
        stack.push_back({yPlace_, 2});
        break;
      case Kind::Binary: {
        const StackEntry r = stack.back();
        stack.pop_back();
        const StackEntry l = stack.back();
        stack.pop_back();
        // The result depends on whatever either operand depends on: x 2 * gives 1|0 = 1, a column
        // step, while x y + gives 3, a pixel step.
        const unsigned deps = l.deps | r.deps;
        // After both pops the stack's size is the depth the result will occupy.
        const int out = PlaceFor(deps, stack.size());
        AddStep(deps, {StepKind::Binary, token.binary, FunctionOp::Abs, l.place, r.place, out});
        stack.push_back({out, deps});
        break;
      }
      case Kind::Function: {
        const StackEntry v = stack.back();
        stack.pop_back();
        const int out = PlaceFor(v.deps, stack.size());
        AddStep(v.deps,
                {StepKind::Function, BinaryOp::Other, token.function, v.place, v.place, out});
        stack.push_back({out, v.deps});
        break;
      }
      case Kind::Unknown:
        break;
    }
  }
  return end;
}

// The result: the one value left, or the list's failure, unless a value still held failed
// before it.
void PreparedCondition::SetResult(const std::vector<StackEntry>& stack, ListEnd end) {
  if (!end.fault && stack.size() == 1) {
    resultPlace_ = stack[0].place;
    return;
  }
  // An empty list, or a failure before anything was pushed, gives every pixel the same constant
  // mark.
  if (stack.empty()) {
    resultPlace_ = Constant(end.arithmetic ? kArithmeticMark : kFaultMark);
    return;
  }
  // Otherwise the held values are folded left to right with LaneFirstFault, and the last step
  // applies the fault or arithmetic variant to what remains. Each fold result takes depth 0, whose
  // only held value, stack[0], is consumed by the first fold.
  StackEntry acc = stack[0];
  for (std::size_t i = 1; i < stack.size(); ++i) {
    const unsigned deps = acc.deps | stack[i].deps;
    const int out = PlaceFor(deps, 0);
    AddStep(deps, {StepKind::FirstFault, BinaryOp::Other, FunctionOp::Abs, acc.place,
                   stack[i].place, out});
    acc = {out, deps};
  }
  const int out = PlaceFor(acc.deps, 0);
  const StepKind last = end.arithmetic ? StepKind::ArithmeticIfValue : StepKind::FaultIfValue;
  AddStep(acc.deps, {last, BinaryOp::Other, FunctionOp::Abs, acc.place, acc.place, out});
  resultPlace_ = out;
}

// A vector place starts at index × lanes_ in its store: pixel buffer 2 with 640 lanes starts at
// element 1280.
PreparedCondition::Ref PreparedCondition::RefOf(int place) const {
  const Place& p = places_[place];
  switch (p.level) {
    case Level::Fill:
    case Level::Row:
      return {false, const_cast<double*>(scalars_.data()) + p.index};
    case Level::Column:
      return {true, columnStore_.empty() ? nullptr
                                         : const_cast<double*>(columnStore_.data()) +
                                               static_cast<std::size_t>(p.index) * lanes_};
    case Level::Pixel:
      return {true, pixelStore_.empty() ? nullptr
                                        : const_cast<double*>(pixelStore_.data()) +
                                              static_cast<std::size_t>(p.index) * lanes_};
  }
  return {};
}

void PreparedCondition::BeginFill(const std::vector<double>& xs) {
  lanes_ = static_cast<int>(xs.size());
  columnStore_.assign(static_cast<std::size_t>(columnTables_) * lanes_, 0.0);
  pixelStore_.assign(static_cast<std::size_t>(pixelBuffers_) * lanes_, 0.0);
  // assign may have moved both stores, so every Ref is rebuilt, and result_ is taken again
  // afterwards.
  for (std::size_t p = 0; p < places_.size(); ++p) refs_[p] = RefOf(static_cast<int>(p));
  std::memcpy(refs_[xPlace_].ptr, xs.data(), xs.size() * sizeof(double));
  Run(columnSteps_, lanes_);
  result_ = refs_[resultPlace_];
}

void PreparedCondition::EvaluateRow(double y) {
  *refs_[yPlace_].ptr = y;
  // Row steps come first because the pixel steps read the row-level values they write.
  Run(rowSteps_, 1);
  Run(pixelSteps_, lanes_);
}

void PreparedCondition::Run(const std::vector<Step>& steps, int lanes) {
  for (const Step& step : steps) {
    const Ref& a = refs_[step.a];
    const Ref& b = refs_[step.b];
    const Ref& o = refs_[step.out];
    // A scalar output takes one lane even in a vector pass; a vector output takes every lane.
    const int n = o.vector ? lanes : 1;
    switch (step.kind) {
      case StepKind::Binary:
        DispatchBinary(step.binary, a.ptr, a.vector, b.ptr, b.vector, o.ptr, n);
        break;
      case StepKind::Function: {
        const FunctionOp op = step.function;
        Map2(a.ptr, a.vector, a.ptr, a.vector, o.ptr, n,
             [op](double v, double) { return LaneFunction(op, v); });
        break;
      }
      case StepKind::FirstFault:
        Map2(a.ptr, a.vector, b.ptr, b.vector, o.ptr, n, LaneFirstFault);
        break;
      case StepKind::FaultIfValue:
        Map2(a.ptr, a.vector, a.ptr, a.vector, o.ptr, n,
             [](double v, double) { return LaneFaultIfValue(v); });
        break;
      case StepKind::ArithmeticIfValue:
        Map2(a.ptr, a.vector, a.ptr, a.vector, o.ptr, n,
             [](double v, double) { return LaneArithmeticIfValue(v); });
        break;
    }
  }
}

}  // namespace oblast::plot
