// The software extended type against the x87 unit of this machine: a million operands and more
// for every operation, bit for bit, random bit patterns across the whole range beside the values
// the engine meets, and the edge cases by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "engine/soft_extended.h"

#if defined(__x86_64__) || defined(__i386__)

namespace oblast {
namespace {

long double Hard(engine::SoftExtended v) {
  long double r = 0;
  const std::uint64_t m = v.Mantissa();
  const std::uint16_t se = v.SignExponent();
  std::memcpy(&r, &m, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &se, 2);
  return r;
}

engine::SoftExtended Soft(long double v) {
  std::uint64_t m = 0;
  std::uint16_t se = 0;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return engine::SoftExtended::FromBits(se, m);
}

std::string Show(engine::SoftExtended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx", v.SignExponent(),
                static_cast<unsigned long long>(v.Mantissa()));
  return text;
}

bool Same(engine::SoftExtended a, engine::SoftExtended b) {
  return a.SignExponent() == b.SignExponent() && a.Mantissa() == b.Mantissa();
}

// The operands: a third random bit patterns over the whole encoding (a few of them encodings the
// x87 refuses), a third values of the engine's range (|v| within 2^-140 .. 2^140, some with the
// short mantissa of a 6-byte real, so that ties and exact results are common), a third close to
// the previous operand (cancellation, equal values).
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  engine::SoftExtended Next() {
    const std::uint64_t kind = rng_() % 12;
    std::uint64_t m = rng_();
    auto se = static_cast<std::uint16_t>(rng_());
    if (kind < 4) {
      if (kind != 0) {
        const bool integerBit = (se & 0x7fff) != 0;
        m = integerBit ? m | (std::uint64_t{1} << 63) : m & ~(std::uint64_t{1} << 63);
      }
      if (kind == 1 && (rng_() & 3) == 0) se = static_cast<std::uint16_t>(se | 0x7fff);
      if (kind == 2 && (rng_() & 3) == 0) se &= 0x8000;
    } else if (kind < 8) {
      const int exponent = static_cast<int>(rng_() % 281) - 140;
      m |= std::uint64_t{1} << 63;
      if (kind == 4) m &= ~((std::uint64_t{1} << 24) - 1);
      if (kind == 5) m &= ~((std::uint64_t{1} << 52) - 1);
      se = static_cast<std::uint16_t>((se & 0x8000) | (exponent + 16383));
    } else {
      se = static_cast<std::uint16_t>(last_.SignExponent() ^ (rng_() & 1 ? 0x8000 : 0));
      if (kind == 8) se = static_cast<std::uint16_t>(se + static_cast<int>(rng_() % 3) - 1);
      m = last_.Mantissa() + (kind == 11 ? 0 : (rng_() % 1024) - 512);
      if ((se & 0x7fff) != 0) m |= std::uint64_t{1} << 63;
    }
    last_ = engine::SoftExtended::FromBits(se, m);
    return last_;
  }

  std::mt19937_64& Rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
  engine::SoftExtended last_ = engine::SoftExtended(1.0);
};

constexpr int kOperands = 1'000'000;

struct BinaryCase {
  const char* name;
  std::function<long double(long double, long double)> hard;
  std::function<engine::SoftExtended(engine::SoftExtended, engine::SoftExtended)> soft;
};

long double HardAdd(long double a, long double b) {
  volatile long double r = a + b;
  return r;
}
long double HardSub(long double a, long double b) {
  volatile long double r = a - b;
  return r;
}
long double HardMul(long double a, long double b) {
  volatile long double r = a * b;
  return r;
}
// The edge cases divide by zero on purpose (the x87 answers with an infinity or a NaN), so the
// sanitizer build must not stop the test there.
__attribute__((no_sanitize("float-divide-by-zero"))) long double HardDiv(long double a,
                                                                          long double b) {
  volatile long double r = a / b;
  return r;
}
long double HardSqrt(long double v) {
  long double r;
  asm("fsqrt" : "=t"(r) : "0"(v));
  return r;
}

TEST(SoftExtended, ArithmeticMatchesTheX87BitForBit) {
  const BinaryCase cases[] = {
      {"+", HardAdd, [](engine::SoftExtended a, engine::SoftExtended b) { return a + b; }},
      {"-", HardSub, [](engine::SoftExtended a, engine::SoftExtended b) { return a - b; }},
      {"*", HardMul, [](engine::SoftExtended a, engine::SoftExtended b) { return a * b; }},
      {"/", HardDiv, [](engine::SoftExtended a, engine::SoftExtended b) { return a / b; }},
  };
  for (const BinaryCase& c : cases) {
    Operands operands(std::hash<std::string>{}(c.name));
    int failures = 0;
    for (int i = 0; i < kOperands && failures < 5; ++i) {
      const engine::SoftExtended a = operands.Next();
      const engine::SoftExtended b = operands.Next();
      const engine::SoftExtended want = Soft(c.hard(Hard(a), Hard(b)));
      const engine::SoftExtended got = c.soft(a, b);
      if (!Same(want, got)) {
        ++failures;
        ADD_FAILURE() << Show(a) << ' ' << c.name << ' ' << Show(b) << ": x87 " << Show(want)
                      << ", software " << Show(got);
      }
    }
  }
}

TEST(SoftExtended, SqrtAndRoundingToIntegersMatchTheX87) {
  Operands operands(7);
  int failures = 0;
  for (int i = 0; i < kOperands && failures < 10; ++i) {
    engine::SoftExtended v = operands.Next();
    if (i % 2 == 0) v = engine::soft::Abs(v);
    const long double h = Hard(v);
    const std::pair<engine::SoftExtended, engine::SoftExtended> results[] = {
        {Soft(HardSqrt(h)), engine::soft::Sqrt(v)},
        {Soft(std::trunc(h)), engine::soft::Trunc(v)},
        {Soft(std::floor(h)), engine::soft::Floor(v)},
        {Soft(std::nearbyint(h)), engine::soft::NearbyInt(v)},
    };
    const char* names[] = {"sqrt", "trunc", "floor", "nearbyint"};
    for (int k = 0; k < 4; ++k) {
      const auto [want, got] = results[k];
      // The C library's own rounding functions may carry any NaN through; a NaN is enough.
      if (k > 0 && std::isnan(Hard(want)) && engine::soft::IsNan(got)) continue;
      if (!Same(want, got)) {
        ++failures;
        ADD_FAILURE() << names[k] << ' ' << Show(v) << ": x87 " << Show(want) << ", software "
                      << Show(got);
      }
    }
  }
}

TEST(SoftExtended, ComparisonsMatchTheX87) {
  Operands operands(11);
  int failures = 0;
  for (int i = 0; i < kOperands && failures < 5; ++i) {
    const engine::SoftExtended a = operands.Next();
    const engine::SoftExtended b = i % 5 == 0 ? a : operands.Next();
    const long double x = Hard(a);
    const long double y = Hard(b);
    const bool want[] = {x<y, x <= y, x> y, x >= y, x == y, x != y};
    const bool got[] = {a<b, a <= b, a> b, a >= b, a == b, a != b};
    for (int k = 0; k < 6; ++k) {
      if (want[k] != got[k]) {
        ++failures;
        ADD_FAILURE() << "comparison " << k << ' ' << Show(a) << ' ' << Show(b);
        break;
      }
    }
    if (engine::soft::IsNan(a) != static_cast<bool>(std::isnan(x)) ||
        engine::soft::IsInf(a) != static_cast<bool>(std::isinf(x))) {
      ++failures;
      ADD_FAILURE() << "class of " << Show(a);
    }
  }
}

std::int64_t HardTrunc64(long double v) {
  std::int64_t r;
  asm("fisttpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
}
std::int32_t HardTrunc32(long double v) {
  std::int32_t r;
  asm("fisttpl %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

TEST(SoftExtended, ConversionsMatchTheX87) {
  Operands operands(13);
  int failures = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok && failures < 10) {
      ++failures;
      ADD_FAILURE() << what;
    }
  };
  for (int i = 0; i < kOperands && failures < 10; ++i) {
    const engine::SoftExtended v = operands.Next();
    const long double h = Hard(v);
    volatile double hd = static_cast<double>(h);
    volatile float hf = static_cast<float>(h);
    const double sd = static_cast<double>(v);
    const float sf = static_cast<float>(v);
    check(std::memcmp(const_cast<const double*>(&hd), &sd, 8) == 0, "to double " + Show(v));
    check(std::memcmp(const_cast<const float*>(&hf), &sf, 4) == 0, "to float " + Show(v));
    check(HardTrunc64(h) == static_cast<std::int64_t>(v), "to int64 " + Show(v));
    check(HardTrunc32(h) == static_cast<std::int32_t>(v), "to int32 " + Show(v));

    // From a double (any bits, signalling NaNs and denormals among them) and from integers.
    const std::uint64_t bits = operands.Rng()();
    double d = 0;
    std::memcpy(&d, &bits, 8);
    volatile double vd = d;
    const long double fromDouble = vd;
    check(Same(Soft(fromDouble), engine::SoftExtended(d)), "from double " + std::to_string(bits));
    const auto n = static_cast<std::int64_t>(bits >> (bits % 64));
    volatile std::int64_t vn = i % 2 ? n : -n;
    const long double fromInt = vn;
    check(Same(Soft(fromInt), engine::SoftExtended(static_cast<std::int64_t>(vn))), "from int64");
  }
}

// Named edges: ties at 64 bits, the largest and smallest values, zeros, denormals, the 6-byte
// real's limits 2^127 and 2^-128, and the integer-indefinite results.
TEST(SoftExtended, EdgeCases) {
  const engine::SoftExtended one(1.0);
  const engine::SoftExtended ulp = engine::SoftExtended::FromBits(0x3fff - 63, std::uint64_t{1} << 63);  // 2^-63
  const engine::SoftExtended max = engine::SoftExtended::FromBits(0x7ffe, ~std::uint64_t{0});
  const engine::SoftExtended minNormal = engine::SoftExtended::FromBits(1, std::uint64_t{1} << 63);
  const engine::SoftExtended minDenormal = engine::SoftExtended::FromBits(0, 1);
  const engine::SoftExtended two127 = engine::SoftExtended::FromBits(0x3fff + 127, std::uint64_t{1} << 63);
  const engine::SoftExtended two128m = engine::SoftExtended::FromBits(0x3fff - 128, std::uint64_t{1} << 63);
  const engine::SoftExtended half = engine::SoftExtended(0.5);
  struct Case {
    engine::SoftExtended a, b;
  };
  const Case cases[] = {
      {one, ulp * half},                        // a tie: stays at 1 (even)
      {one + ulp, ulp * half},                  // a tie: goes up to the even neighbour
      {one, ulp * half * half},                 // below the tie
      {max, max},                               // overflow to infinity
      {max, -max},                              // exact zero
      {minNormal, -minDenormal},                // into the denormals
      {minDenormal, minDenormal},               // denormal sums
      {minDenormal, half},                      // the smallest denormal halved: a tie to zero
      {engine::SoftExtended(0.0), -engine::SoftExtended(0.0)},  // +0 - 0
      {-engine::SoftExtended(0.0), -engine::SoftExtended(0.0)},
      {two127, two128m},
      {two127, engine::SoftExtended(2.0)},
      {two128m, two128m},
      {engine::soft::kIndefinite, one},
  };
  for (const Case& c : cases) {
    const long double a = Hard(c.a);
    const long double b = Hard(c.b);
    EXPECT_TRUE(Same(Soft(HardAdd(a, b)), c.a + c.b)) << Show(c.a) << " + " << Show(c.b);
    EXPECT_TRUE(Same(Soft(HardSub(a, b)), c.a - c.b)) << Show(c.a) << " - " << Show(c.b);
    EXPECT_TRUE(Same(Soft(HardMul(a, b)), c.a * c.b)) << Show(c.a) << " * " << Show(c.b);
    EXPECT_TRUE(Same(Soft(HardDiv(a, b)), c.a / c.b)) << Show(c.a) << " / " << Show(c.b);
    EXPECT_TRUE(Same(Soft(HardSqrt(a)), engine::soft::Sqrt(c.a))) << "sqrt " << Show(c.a);
  }
  EXPECT_EQ(static_cast<std::int64_t>(engine::SoftExtended(9.3e18)), INT64_MIN);
  EXPECT_EQ(static_cast<std::int32_t>(engine::SoftExtended(-2147483648.9)), INT32_MIN);
  EXPECT_EQ(static_cast<std::int32_t>(engine::SoftExtended(2147483647.9)), 2147483647);
  EXPECT_EQ(static_cast<double>(max), HUGE_VAL);
  EXPECT_EQ(static_cast<double>(minNormal), 0.0);
}

}  // namespace
}  // namespace oblast

#endif
