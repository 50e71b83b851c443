#pragma once

// The pieces of the software extended type shared by its files: a value taken apart and the one
// rounding to 64 bits.

#include <cstdint>
#include <optional>

#include "engine/soft_extended.h"

namespace oblast::engine::soft::detail {

// 128-bit integers, a compiler extension of GCC and Clang (WebAssembly included).
__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

enum class Kind { Zero, Finite, Inf, QNaN, SNaN, Invalid };

// A finite nonzero value is mantissa * 2^(exponent - 63) with the mantissa's top bit set.
struct Unpacked {
  Kind kind = Kind::Zero;
  bool negative = false;
  int exponent = 0;
  std::uint64_t mantissa = 0;
};

Unpacked Unpack(SoftExtended v);
// sig * 2^(exponent - 127), sig's top bit set (or sig 0 for a zero) and its lowest bit sticky
// for anything non-zero cut off below it, rounded once to nearest-even at 64 bits with the
// x87's denormals and overflow to infinity.
SoftExtended Pack(bool negative, int exponent, U128 sig);
SoftExtended Quiet(const Unpacked& u);
// What an instruction of one operand gives where that operand is not a finite non-zero number:
// the x87's indefinite for an invalid encoding, the NaN made quiet, and for a zero or an
// infinity the answer the instruction names; nothing for a finite operand, which it computes.
std::optional<SoftExtended> NonFiniteAnswer(const Unpacked& u, SoftExtended zero,
                                            SoftExtended negativeInf, SoftExtended positiveInf);
bool IsNanKind(Kind k);
std::uint64_t ToIeeeBits(SoftExtended v, int precision, int minExponent, int maxExponent, int bias);

}  // namespace oblast::engine::soft::detail
