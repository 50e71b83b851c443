// The software x87 instructions and the decimal reading against this machine's hardware and C
// library. The transcendental instructions are not correctly rounded in the hardware, so the
// software's result (rounded once from about 125 bits) differs in the last bit now and then:
// the test counts those differences over a million operands each and holds them to about three
// times the rates it measures (docs/architecture.md), to one unit in the last place, and to no
// difference at all once rounded to the 6-byte real the engine keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/arithmetic.h"
#include "engine/extended.h"
#include "engine/real6.h"
#include "engine/soft_extended.h"

#if OBLAST_HARDWARE_EXTENDED

namespace oblast {
namespace {

long double Hard(engine::SoftExtended v) {
  return engine::ext::FromBits(v.SignExponent(), v.Mantissa());
}

engine::SoftExtended Soft(long double v) {
  return engine::SoftExtended::FromBits(engine::ext::SignExponent(v), engine::ext::Mantissa(v));
}

bool Same(engine::SoftExtended a, engine::SoftExtended b) {
  return a.SignExponent() == b.SignExponent() && a.Mantissa() == b.Mantissa();
}

std::string Show(engine::SoftExtended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx", v.SignExponent(),
                static_cast<unsigned long long>(v.Mantissa()));
  return text;
}

long double HardF2xm1(long double v) {
  long double r;
  asm("f2xm1" : "=t"(r) : "0"(v));
  return r;
}

// The 6-byte real of a value, or a marker for the error the rounding raises.
std::string Six(engine::SoftExtended v) {
  try {
    return Show(engine::SoftExtended(engine::Real6::FromExtended(Hard(v)).Value()));
  } catch (const std::exception& e) {
    return e.what();
  }
}

struct Instruction {
  const char* name;
  long double (*hard)(long double);
  engine::SoftExtended (*soft)(engine::SoftExtended);
  int minExponent, maxExponent;  // the operands' binary exponents
  bool positive;
  double allowedRate;  // of last-bit differences
};

// Specials (NaN, infinities, zeros, refused operands) must agree exactly; a finite result may be
// one unit in the last place away (*lastBit set), and must then be the same 6-byte real.
bool Agree(engine::SoftExtended want, engine::SoftExtended got, bool* lastBit) {
  *lastBit = false;
  if (Same(want, got)) return true;
  const bool finite =
      std::isfinite(Hard(want)) && std::isfinite(Hard(got)) && Hard(want) != 0 && Hard(got) != 0;
  const bool oneUlp =
      finite && want.SignExponent() == got.SignExponent() &&
      (want.Mantissa() - got.Mantissa() == 1 || got.Mantissa() - want.Mantissa() == 1);
  const bool crossesBinade =
      finite && (want.SignExponent() ^ got.SignExponent()) == 1 &&
      ((want.Mantissa() == ~std::uint64_t{0} && got.Mantissa() == std::uint64_t{1} << 63) ||
       (got.Mantissa() == ~std::uint64_t{0} && want.Mantissa() == std::uint64_t{1} << 63));
  *lastBit = (oneUlp || crossesBinade) && Six(want) == Six(got);
  return *lastBit;
}

// fptan's wrapper pops the result under the 1.0 that fptan pushes; from 2^63 on, where fptan
// pushes nothing, it is undefined, and the engine never calls it there.
bool Defined(const Instruction& in, engine::SoftExtended a) {
  return std::string(in.name) != "fptan" || !(std::fabs(Hard(a)) >= 0x1p63L);
}

// One operand in four is a random bit pattern (specials, denormals, unnormals); the rest are
// finite values in the instruction's range.
engine::SoftExtended Operand(std::mt19937_64& rng, const Instruction& in) {
  std::uint64_t m = rng();
  if (rng() % 4 == 0) {
    auto se = static_cast<std::uint16_t>(rng());
    if (rng() % 2 != 0) se = static_cast<std::uint16_t>((se & 0x8000) | (rng() % 2 ? 0x7fff : 0));
    return engine::SoftExtended::FromBits(se, m);
  }
  const int exponent =
      in.minExponent + static_cast<int>(rng() % (in.maxExponent - in.minExponent + 1));
  const bool negative = !in.positive && (rng() & 1) != 0;
  return engine::SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383)),
      m | (std::uint64_t{1} << 63));
}

const Instruction kInstructions[] = {
    {"fsin", engine::ext::Sin, engine::soft::Fsin, -40, 40, false, 0.014},
    {"fcos", engine::ext::Cos, engine::soft::Fcos, -40, 40, false, 0.014},
    {"fptan", engine::ext::Tan, engine::soft::Fptan, -40, 40, false, 0.06},
    {"fpatan", engine::ext::Arctan, engine::soft::Fpatan, -100, 100, false, 0.002},
    {"ln", engine::ext::Ln, engine::soft::Ln, -200, 200, true, 0.05},
    {"exp", engine::ext::Exp, engine::soft::Exp, -12, 8, false, 0.01},
    {"f2xm1", HardF2xm1, engine::soft::F2xm1, -30, -1, false, 0.06},
};

constexpr int kOperands = 1'000'000;

TEST(SoftX87, TranscendentalInstructionsDifferOnlyInTheLastBitAndRarely) {
  for (const Instruction& in : kInstructions) {
    std::mt19937_64 rng(std::hash<std::string>{}(in.name));
    int differences = 0;
    int failures = 0;
    for (int i = 0; i < kOperands && failures < 5; ++i) {
      const engine::SoftExtended a = Operand(rng, in);
      if (!Defined(in, a)) continue;
      const engine::SoftExtended want = Soft(in.hard(Hard(a)));
      const engine::SoftExtended got = in.soft(a);
      bool lastBit = false;
      if (Agree(want, got, &lastBit)) {
        differences += lastBit ? 1 : 0;
        continue;
      }
      ++failures;
      ADD_FAILURE() << in.name << ' ' << Show(a) << ": x87 " << Show(want) << ", software "
                    << Show(got);
    }
    const double rate = static_cast<double>(differences) / kOperands;
    EXPECT_LE(rate, in.allowedRate) << in.name;
    std::printf("%-7s %7d of %d operands differ in the last bit (%.4f%%)\n", in.name, differences,
                kOperands, 100 * rate);
  }
}

// Where the engine and the Pascal reading look closely: the 66-bit pi near the zeros of sine and
// cosine, the edge of the trigonometric range, the specials, and exp's limits.
TEST(SoftX87, EdgeCasesMatchTheHardware) {
  const long double pi = engine::ext::kPi;
  const long double cases[] = {
      0.0L,
      -0.0L,
      pi,
      -pi,
      pi / 2,
      2 * pi,
      1e-30L,
      -1e-4940L,
      0x1p62L,
      -0x1p62L,
      0x1.fffffffffffffffep62L,
      1.0L,
      0.5L,
      100.0L,
      -100.0L,
      1e4L,
      11356.5L,
      -11355.0L,
      -11400.0L,
      0x1p-68L,
      HUGE_VALL,
      -HUGE_VALL,
      NAN,
      1e300L,
      -1e-300L,
      0.75L,
      3.0L,
  };
  for (const Instruction& in : kInstructions) {
    for (long double c : cases) {
      if (in.positive && c < 0) continue;
      if (!Defined(in, Soft(c))) continue;
      const engine::SoftExtended want = Soft(in.hard(c));
      const engine::SoftExtended got = in.soft(Soft(c));
      bool lastBit = false;
      EXPECT_TRUE(Agree(want, got, &lastBit))
          << in.name << '(' << static_cast<double>(c) << "): x87 " << Show(want) << ", software "
          << Show(got);
    }
  }
  // fsin of pi rounded to 64 bits is the difference to the x87's 66-bit pi, not to pi.
  EXPECT_EQ(Hard(engine::soft::Fsin(Soft(pi))), engine::ext::Sin(pi));
  EXPECT_NEAR(static_cast<double>(engine::ext::Sin(pi)), -5.421e-20, 1e-23);
}

TEST(SoftX87, ConstantsAreTheHardwareOnes) {
  long double pi;
  long double ln2;
  long double log2e;
  asm("fldpi" : "=t"(pi));
  asm("fldln2" : "=t"(ln2));
  asm("fldl2e" : "=t"(log2e));
  EXPECT_TRUE(Same(engine::soft::Pi(), Soft(pi)));
  EXPECT_TRUE(Same(engine::soft::Ln2(), Soft(ln2)));
  EXPECT_TRUE(Same(engine::soft::Log2E(), Soft(log2e)));
  // The engine's constants written by their bits are the literals they stand for.
  EXPECT_EQ(engine::kEqualTolerance, 1e-6L);
  EXPECT_EQ(engine::ext::kTrigLimit, 0x1p63L);
  EXPECT_EQ(engine::ext::kPi, 3.14159265358979323846264338327950288L);
  EXPECT_EQ(engine::ext::kPi, pi);
  EXPECT_EQ(engine::ext::FromBits(0x3ffc, 0xcccccccccccccccd), 0.2L);
}

// The exact decimal text of (2m + 1) * 2^(e - 1), the point halfway between m * 2^e and the
// next value up: "digits" and a decimal exponent.
__extension__ typedef unsigned __int128 U128;

std::string HalfwayText(std::uint64_t m, int e) {
  std::vector<int> digits;  // least significant first
  U128 n = (static_cast<U128>(m) << 1) | 1;
  while (n != 0) {
    digits.push_back(static_cast<int>(n % 10));
    n /= 10;
  }
  const int twos = e - 1;
  const int factor = twos >= 0 ? 2 : 5;
  for (int k = 0; k < std::abs(twos); ++k) {
    int carry = 0;
    for (int& d : digits) {
      const int t = d * factor + carry;
      d = t % 10;
      carry = t / 10;
    }
    while (carry != 0) {
      digits.push_back(carry % 10);
      carry /= 10;
    }
  }
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
  text.append("e").append(std::to_string(twos >= 0 ? 0 : twos));
  return text;
}

TEST(SoftX87, DecimalTextsRoundAsTheCLibraryDoes) {
  std::mt19937_64 rng(5);
  std::vector<std::string> texts = {
      "0",
      "-0",
      "0.1",
      "1e-6",
      "0.2",
      "3.14159265358979323846264338327950288",
      "1e4932",
      "1.2e4932",
      "1e5000",
      "1e-4951",
      "3e-4951",
      "1e-4952",
      "-2e-4951",
      "1e-5000",
      "123456789012345678901234567890",
      ".5",
      "5.",
      "+7.25e+3",
      "00000.000001e6",
      "1.18973149535723176502e4932",  // the largest value, rounded
      "1.18973149535723176509e4932",  // just beyond it
      "3.6451995318824746025e-4951",  // the smallest denormal
  };
  for (int i = 0; i < 3000; ++i) {
    std::string t = std::to_string(rng() % 1000000007);
    if (i % 3 == 0) t.append(".").append(std::to_string(rng()));
    t.append("e").append(std::to_string(static_cast<int>(rng() % 120) - 60));
    texts.push_back(t);
  }
  // Halfway points and their neighbours a digit away, over moderate exponents and in the
  // denormals.
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
    const int e = i < 296 ? static_cast<int>(rng() % 400) - 250 : -16445 + i % 4;
    const std::uint64_t mantissa = e == -16445 + i % 4 ? m >> 40 : m;
    const std::string half = HalfwayText(mantissa, e);
    const std::size_t ePos = half.find('e');
    const std::string shifted = std::to_string(std::stoi(half.substr(ePos + 1)) - 1);
    texts.push_back(half);
    std::string above = half.substr(0, ePos);
    above.append("1e").append(shifted);
    texts.push_back(above);
    std::string below = half.substr(0, ePos);
    if (below.back() != '0') {
      below.back() = static_cast<char>(below.back() - 1);
      below.append("9e").append(shifted);
      texts.push_back(below);
    }
  }
  for (const std::string& t : texts) {
    const long double want = std::strtold(t.c_str(), nullptr);  // the C locale here
    long double hard = 0;
    engine::SoftExtended soft;
    ASSERT_TRUE(engine::ext::FromDecimal(t, hard)) << t;
    ASSERT_TRUE(engine::soft::FromDecimal(t, soft)) << t;
    EXPECT_TRUE(Same(Soft(want), Soft(hard))) << t.substr(0, 60);
    EXPECT_TRUE(Same(Soft(want), soft))
        << t.substr(0, 60) << ": " << Show(Soft(want)) << " " << Show(soft);
  }
  for (const char* bad : {"", "-", ".", "e5", "1e", "1e+", "1.5x", "inf", "nan", "0x10"}) {
    long double hard = 0;
    engine::SoftExtended soft;
    EXPECT_FALSE(engine::ext::FromDecimal(bad, hard)) << bad;
    EXPECT_FALSE(engine::soft::FromDecimal(bad, soft)) << bad;
  }
}

}  // namespace
}  // namespace oblast

#endif
